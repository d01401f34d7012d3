#pragma once

#include "app/model/fields/IBoxedColumn.h"

#include <QString>

C_ItemDefaults<FONT_PARAMS>& TextColumnDefaults();

// The base of the fields that hold a text: the single-line, multi-line, formatted and choice
// fields. The text is what the designer prepared, what the user typed, or the display form of a
// computed value; it is stored with the form.
class C_ITextColumn : public C_IBoxedColumn {
public:
    class backup;

    // Texts of 512 characters or more are not read as a value.
    static constexpr int kMaxValueText = 512;

    explicit C_ITextColumn(std::uint8_t kind);

    // The boxed record, version 1, the text params, the text.
    void Serialize(pw::Archive& ar) override;
    bool IsValid() const override;
    void SaveAsDefault() override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;

    bool EndEdit() override;
    void TakeEditorValue() override;
    void GetValue(_1stck* out) const override;
    // Removing the formula empties the text (the value changed).
    int SetFormula(const QString& text) override;
    void InitEditor() override;

    virtual FONT_PARAMS* GetTextParams() { return &m_fpText; }
    const FONT_PARAMS* GetTextParams() const { return &m_fpText; }
    virtual QString* GetTextPtr() { return &m_strText; }
    const QString& GetText() const { return m_strText; }
    virtual void SetTextParams(const FONT_PARAMS& params);
    virtual void SetText(const QString& text);
    // The computed value or the engine's error text with a formula; the text without one.
    virtual void GetDisplayText(QString* out) const;

    // The text read as a value of the type. A text that cannot be read gives the empty type.
    static void ParseValue(_1stck* out, unsigned type, const QString& text);
    static QString FormatValue(const _1stck& value);

protected:
    // A computed formula's result (or its error) becomes the text shown.
    void AfterCompute(bool marked) override;

    FONT_PARAMS m_fpText;
    QString m_strText;
};

// The text params and the text of a text field.
class C_ITextColumn::backup : public C_Backup {
public:
    backup(C_ITextColumn* field, std::unique_ptr<C_Backup> next)
        : C_Backup(std::move(next)), m_fpText(*field->GetTextParams()), m_strText(*field->GetTextPtr()),
          m_pField(field) {}
    C_Item* GetItem() const override { return m_pField; }
    std::unique_ptr<C_Backup> Restore() override {
        auto inverse = std::make_unique<backup>(m_pField, RestoreNext());
        m_pField->SetTextParams(m_fpText);
        m_pField->SetText(m_strText);
        return inverse;
    }

private:
    FONT_PARAMS m_fpText;
    QString m_strText;
    C_ITextColumn* m_pField;
};
