#pragma once

#include "app/model/fields/IBoxedColumn.h"

#include <cstdint>

class C_CheckBox;

// The value and the mark of a check box.
struct CHECK_PARAMS {
    std::uint8_t m_bChecked = 1;
    std::uint8_t m_nReserved = 2; // stored and read, no other use
    std::uint32_t m_nMark = 0;    // 0 tick, 1 cross, 2 circle, 3 bold cross, 4 square
};

// The defaults record, 8 bytes: checked, reserved byte, 2 bytes 0, the mark as a DWORD.
void WriteDefaults(QByteArray& out, const CHECK_PARAMS& p);
bool ReadDefaults(QByteArrayView data, qsizetype& offset, CHECK_PARAMS& p);
C_ItemDefaults<CHECK_PARAMS>& CheckBoxDefaults();

// The check-box field: a logical value shown as a mark inside the box. A click that makes the
// field active also toggles it; Tab does not.
class C_ICheckBox : public C_IBoxedColumn, public CHECK_PARAMS {
public:
    C_ICheckBox();

    const char* className() const override { return "C_ICheckBox"; }
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_ICheckBox>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override { return std::make_unique<Tbackup<C_ICheckBox>>(this); }
    void Serialize(pw::Archive& ar) override;
    void SaveAsDefault() override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;

    // An editor kept for drawing shows the current mark and state.
    void DrawValue(pw::Dc* dc) override;
    bool BeginEdit(FILL_SERVICES* services, bool byMouse) override;
    bool EndEdit() override;
    void TakeEditorValue() override;
    // Always a logical value, whatever the stored value type says.
    void GetValue(_1stck* out) const override;
    std::unique_ptr<C_FillHelperControl> CreateEditor(pw::Dc* dc, const DocRect* rect) override;
    void InitEditor() override;

    virtual void SetCheckState(std::uint8_t checked);
    C_CheckBox* GetCheckEditor() const;
};
