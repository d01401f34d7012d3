/*
 * A logical value and its mark number travel here between the archive, the defaults record, the
 * settings page and an editor object. The same editor object serves drawing and editing: it gets
 * the mark and state from InitEditor when it is made and from DrawValue while it is not shown.
 * During editing the editor holds the current state, and m_bChecked follows when TakeEditorValue
 * runs, which EndEdit does first.
 */
#include "app/model/fields/ICheckBox.h"

#include "app/model/document/DocumentSink.h"
#include "app/model/document/FormFile.h"
#include "app/model/editors/CheckBox.h"
#include "app/model/settings/CheckSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/undo/ItemBackup.h"

#include <QtEndian>

// Checked 1, reserved 2 and mark 3 give the bytes 01 02 00 00 03 00 00 00; the mark is
// little-endian whatever the machine.
void WriteDefaults(QByteArray& out, const CHECK_PARAMS& p) {
    char b[8] = {char(p.m_bChecked), char(p.m_nReserved), 0, 0};
    qToLittleEndian(p.m_nMark, b + 4);
    out.append(b, 8);
}

bool ReadDefaults(QByteArrayView data, qsizetype& offset, CHECK_PARAMS& p) {
    // With fewer than 8 bytes left, both offset and p stay as they were.
    if (offset < 0 || data.size() - offset < 8)
        return false;
    p.m_bChecked = std::uint8_t(data[offset]);
    p.m_nReserved = std::uint8_t(data[offset + 1]);
    p.m_nMark = qFromLittleEndian<std::uint32_t>(data.data() + offset + 4);
    offset += 8;
    return true;
}

C_ItemDefaults<CHECK_PARAMS>& CheckBoxDefaults() {
    static C_ItemDefaults<CHECK_PARAMS> d("CheckBoxSettings");
    return d;
}

C_ICheckBox::C_ICheckBox() : C_IBoxedColumn(KIND_CHECKBOX) {
    CHECK_PARAMS::operator=(CheckBoxDefaults());
    // A new field starts checked, even when the defaults record holds an unchecked state.
    m_bChecked = 1;
}

void C_ICheckBox::Serialize(pw::Archive& ar) {
    C_IBoxedColumn::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeByte(m_bChecked);
        ar.writeByte(m_nReserved);
        ar.writeDword(m_nMark);
    } else {
        m_bChecked = ar.readByte();
        m_nReserved = ar.readByte();
        m_nMark = ar.readDword();
    }
    SerializeEndMarker(ar);
}

void C_ICheckBox::SaveAsDefault() {
    C_IBoxedColumn::SaveAsDefault();
    CheckBoxDefaults() = static_cast<const CHECK_PARAMS&>(*this);
}

void C_ICheckBox::AddSettingsPages(C_ObjSettPageList& list) {
    C_IBoxedColumn::AddSettingsPages(list);
    auto page = std::make_unique<C_CheckSettingsDlg>();
    page->m_nMark = int(m_nMark);
    list.AddPage(std::move(page));
}

// The base applies its pages first and hands its undo step to r. The step for the mark is made
// before m_nMark is overwritten, and the two are chained into one result. A null out means that no
// backup is made at either level.
void C_ICheckBox::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> r;
    C_IBoxedColumn::ApplySettings(list, out ? &r : nullptr);
    std::unique_ptr<C_Backup> own;
    if (auto* page = list.Find<C_CheckSettingsDlg>(IDD_CHECK_SETTINGS); page && page->m_bChanged) {
        if (out)
            own = std::make_unique<Sbackup<C_ICheckBox, CHECK_PARAMS>>(this, nullptr);
        m_nMark = std::uint32_t(page->m_nMark);
    }
    if (out)
        *out = ChainBackup(std::move(own), std::move(r));
}

void C_ICheckBox::DrawValue(pw::Dc* dc) {
    // A shown editor is left alone, since the user's state in it may be newer than m_bChecked.
    if (C_CheckBox* editor = GetCheckEditor(); editor && !IsEditorShown())
        editor->SetParams(int(m_nMark), m_bChecked);
    C_IBoxedColumn::DrawValue(dc);
}

bool C_ICheckBox::BeginEdit(FILL_SERVICES* services, bool byMouse) {
    if (!C_IColumnWHelper::BeginEdit(services, byMouse))
        return false;
    // The toggle has to wait until the base has made and shown the editor, which starts from the
    // stored state.
    if (byMouse)
        if (C_CheckBox* editor = GetCheckEditor())
            editor->Toggle();
    return true;
}

bool C_ICheckBox::EndEdit() {
    // Taken before the base ends the editing, so that m_bChecked is already current in the base's
    // step.
    TakeEditorValue();
    return C_IColumnWHelper::EndEdit();
}

void C_ICheckBox::TakeEditorValue() {
    if (C_CheckBox* editor = GetCheckEditor())
        m_bChecked = std::uint8_t(editor->IsChecked() ? 1 : 0);
}

void C_ICheckBox::GetValue(_1stck* out) const {
    out->type = VT_LOGIC;
    out->logic = m_bChecked ? 1 : 0;
}

std::unique_ptr<C_FillHelperControl> C_ICheckBox::CreateEditor(pw::Dc* dc, const DocRect* rect) {
    return std::make_unique<C_CheckBox>(dc, rect);
}

void C_ICheckBox::InitEditor() {
    if (C_CheckBox* editor = GetCheckEditor()) {
        editor->SetParams(int(m_nMark), m_bChecked);
        editor->SetBackground(GetFillBrush());
    }
}

void C_ICheckBox::SetCheckState(std::uint8_t checked) {
    if (C_CheckBox* editor = GetCheckEditor())
        editor->SetChecked(checked);
    if (GetObserver())
        GetObserver()->OnFieldValueChanged(this);
}

C_CheckBox* C_ICheckBox::GetCheckEditor() const {
    return dynamic_cast<C_CheckBox*>(m_pEditor.get());
}
