#pragma once

#include "app/model/fields/IColumnWHelper.h"
#include "app/model/objects/FontParams.h"
#include "app/model/objects/ItemDefaults.h"
#include "app/model/objects/ItemWBox.h"
#include "app/model/undo/ItemBackup.h"

#include <QBrush>

#include <cstdint>

// Where a field's caption stands: the side of the box (0 above, 1 left, 2 right, 3 below) and the
// place along it (0 and 1 the two ends, 2 centred, 3 no caption). Each is two bits.
class D_POSITION {
public:
    D_POSITION() = default;
    D_POSITION(int side, int place) : m_nSide(std::uint8_t(side & 3)), m_nPlace(std::uint8_t(place & 3)) {}
    D_POSITION(const D_POSITION&) = default;
    D_POSITION& operator=(const D_POSITION&) = default;
    virtual ~D_POSITION() = default;
    bool operator==(const D_POSITION& o) const { return m_nSide == o.m_nSide && m_nPlace == o.m_nPlace; }

    int GetSide() const { return m_nSide; }
    int GetPlace() const { return m_nPlace; }
    // The bits of the defaults record: side in bits 0-1, place in bits 2-3.
    std::uint32_t GetBits() const { return m_nSide | (m_nPlace << 2); }
    static D_POSITION FromBits(std::uint32_t bits) { return D_POSITION(int(bits & 3), int((bits >> 2) & 3)); }

    // BYTE side, BYTE place; each masked to two bits when read.
    virtual void Serialize(pw::Archive& ar);

private:
    std::uint8_t m_nSide = 0;
    std::uint8_t m_nPlace = 0;
};

// The caption of a field: its font and its place around the box.
struct BOXEDCOL_PARAMS {
    FONT_PARAMS m_fpCaption;
    D_POSITION m_posCaption;

    // The position, then the font.
    void Serialize(pw::Archive& ar);
};

// The defaults record: the caption font's binary form, a reserved DWORD, the position bits.
void WriteDefaults(QByteArray& out, const BOXEDCOL_PARAMS& p);
bool ReadDefaults(QByteArrayView data, qsizetype& offset, BOXEDCOL_PARAMS& p);
C_ItemDefaults<BOXEDCOL_PARAMS>& BoxedColumnDefaults();

// The base of every fill field: a box with the field interface and a caption beside it. The
// caption's area is cached relative to the bounding box's corner and measured again whenever
// the caption, its font or place, or the box's size has changed.
class C_IBoxedColumn : public C_ItemWBox, public C_IColumnWHelper, public BOXEDCOL_PARAMS {
public:
    class descr_backup;

    static constexpr int kCaptionGap = 10; // 1 mm between box and caption

    explicit C_IBoxedColumn(std::uint8_t kind);
    C_IBoxedColumn(const C_IBoxedColumn&) = default;
    C_IBoxedColumn& operator=(const C_IBoxedColumn&) = default;

    // Box levels, field levels, version 1, caption parameters.
    void Serialize(pw::Archive& ar) override;
    bool IsValid() const override;
    void Draw(pw::Dc* dc) override;
    void DrawValue(pw::Dc* dc) override { C_IColumnWHelper::DrawValue(dc); }
    DocRect GetBoundRect() const override;
    C_ItemColumn* GetColumn() override { return this; }
    void SaveAsDefault() override;
    void BeginValueOutput() override { C_IColumnWHelper::BeginValueOutput(); }
    void EndValueOutput() override { C_IColumnWHelper::EndValueOutput(); }
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;

    void SetCaption(const QString& text) override;
    // The rectangle made smaller on every side by half the line width (toward zero); a hidden
    // line's negative width makes it larger. Never by more than half the smaller side.
    void GetEditRect(DocRect* rect) const override;

    BOXEDCOL_PARAMS* GetCaptionParams() { return this; }
    void SetCaptionParams(const FONT_PARAMS& font);
    void SetCaptionPosition(int side, int place);
    D_POSITION GetCaptionPosition() const { return m_posCaption; }
    void LayoutCaption() { m_bCaptionRectValid = false; }
    // The caption's reference point and text alignment flags for its side, place and rotation.
    void GetCaptionLayout(int* x, int* y, int* alignment) const;
    // The caption's area on the page (empty without a valid layout yet).
    DocRect GetCaptionRect() const;

protected:
    // The background the editors show: the field's fill.
    QBrush GetFillBrush() const;

private:
    void UpdateCaptionRect() const;

    mutable DocRect m_rcCaption;
    mutable bool m_bCaptionRectValid = false;
    // What the cached area was measured for.
    mutable QSize m_sizeCaptionBox;
    mutable QString m_strCaptionMeasured;
    mutable FONT_PARAMS m_fpCaptionMeasured;
    mutable D_POSITION m_posCaptionMeasured;
};

// The caption text of a field.
class C_IBoxedColumn::descr_backup : public C_Backup {
public:
    descr_backup(C_IBoxedColumn* field, std::unique_ptr<C_Backup> next)
        : C_Backup(std::move(next)), m_pField(field), m_strCaption(field->GetCaption()) {}
    C_Item* GetItem() const override { return m_pField; }
    std::unique_ptr<C_Backup> Restore() override {
        auto inverse = std::make_unique<descr_backup>(m_pField, RestoreNext());
        m_pField->SetCaption(m_strCaption);
        return inverse;
    }

private:
    C_IBoxedColumn* m_pField;
    QString m_strCaption;
};
