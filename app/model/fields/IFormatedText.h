#pragma once

#include "app/model/fields/ITextColumn.h"

#include <QByteArray>

#include <array>
#include <cstdint>

class C_FormatedEdit;

// The formatted field: a comb of equal cells for pre-printed forms that expect one character per
// printed box. Cells whose mask byte is not 0 show that character and take no input; a separator
// line of the cell's kind stands before every cell but the first.
class C_IFormatedText : public C_ITextColumn {
public:
    class backup;

    static constexpr int kMaxCells = 255;
    using Table = std::array<std::uint8_t, kMaxCells>;

    C_IFormatedText();
    // The copy starts without a drawing editor.
    C_IFormatedText(const C_IFormatedText& other);
    C_IFormatedText& operator=(const C_IFormatedText& other);
    ~C_IFormatedText() override;

    const char* className() const override { return "C_IFormatedText"; }
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_IFormatedText>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override {
        return std::make_unique<Tbackup<C_IFormatedText>>(this);
    }
    // The text-field record, then count, style, mask length and mask, one word per separator.
    void Serialize(pw::Archive& ar) override;
    void Draw(pw::Dc* dc) override;
    void SaveAsDefault() override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;

    // Every change of geometry, context, text or font makes the drawing editor again.
    void Resize(int cx, int cy) override;
    void SetPosition(QPoint point) override;
    void SetPosSize(int x, int y, int cx, int cy) override;
    void SetPoints(QPoint a, QPoint b) override;
    void SetContext(C_ItemContext* context) override;
    void SetTextParams(const FONT_PARAMS& params) override;
    void SetText(const QString& text) override;

    std::unique_ptr<C_FillHelperControl> CreateEditor(pw::Dc* dc, const DocRect* rect) override;
    void InitEditor() override;

    // Cells 0 to n - 1 get the separator; cells added beyond the old count become literal blanks.
    void SetCells(std::uint8_t separator, int n);
    void ReleaseDrawingEditor();

    int GetCellCount() const { return m_nCells; }
    std::uint32_t GetStyle() const { return m_nStyle; }
    const Table& GetMask() const { return m_mask; }
    const Table& GetSeparators() const { return m_separators; }
    // The tables as the editor takes them.
    QByteArray SeparatorBytes() const;
    QString MaskLiterals() const;
    C_FormatedEdit* GetDrawingEditor() const;

protected:
    void AfterCompute(bool marked) override;

private:
    void RefreshEditorMasks();

    std::uint16_t m_nCells = 10;
    std::uint32_t m_nStyle = 1;
    Table m_mask{};
    Table m_separators{};
    // Kept only to draw the comb while no in-place editor is active.
    std::unique_ptr<C_FillHelperControl> m_pDrawingEditor;
};

// The comb: count, style, mask and separators.
class C_IFormatedText::backup : public C_Backup {
public:
    backup(C_IFormatedText* field, std::unique_ptr<C_Backup> next)
        : C_Backup(std::move(next)), m_nCells(field->m_nCells), m_nStyle(field->m_nStyle),
          m_mask(field->m_mask), m_separators(field->m_separators), m_pField(field) {}
    C_Item* GetItem() const override { return m_pField; }
    std::unique_ptr<C_Backup> Restore() override;

private:
    std::uint16_t m_nCells;
    std::uint32_t m_nStyle;
    Table m_mask;
    Table m_separators;
    C_IFormatedText* m_pField;
};
