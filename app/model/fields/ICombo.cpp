/*
 * A list of choices is added to the text field: it is stored after the text record, edited on its
 * own settings page and copied into each new editor by InitEditor. The text itself is handled by
 * the base, whose method runs first in each override that extends one.
 */
#include "app/model/fields/ICombo.h"

#include "app/model/document/FormFile.h"
#include "app/model/editors/ComboEdit.h"
#include "app/model/settings/ComboSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"

C_ICombo::C_ICombo() : C_ITextColumn(KIND_COMBO) {
    m_fpCaption.SetAlignment(2);
}

void C_ICombo::Serialize(pw::Archive& ar) {
    C_ITextColumn::Serialize(ar);
    if (ar.isStoring())
        ar.writeStringList(m_choices);
    else
        m_choices = ar.readStringList();
    SerializeEndMarker(ar);
}

void C_ICombo::AddSettingsPages(C_ObjSettPageList& list) {
    C_ITextColumn::AddSettingsPages(list);
    auto page = std::make_unique<C_ComboSettingsDlg>();
    page->m_nCount = GetChoiceCount();
    page->m_listItems = m_choices;
    list.AddPage(std::move(page));
}

// The backup copies the field's choices when it is constructed, so it must exist before m_choices
// is replaced. An unchanged page leaves own empty, and the result then holds just the base's step.
void C_ICombo::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> lower;
    C_ITextColumn::ApplySettings(list, out ? &lower : nullptr);
    std::unique_ptr<C_Backup> own;
    if (auto* page = list.Find<C_ComboSettingsDlg>(IDD_COMBO_SETTINGS); page && page->m_bChanged) {
        if (out)
            own = std::make_unique<backup>(this, nullptr);
        m_choices = page->m_listItems;
        // A choice editor kept for drawing still offers the old list: the next use makes a new one.
        if (!IsEditorShown())
            DestroyEditor();
    }
    if (out)
        *out = ChainBackup(std::move(own), std::move(lower));
}

std::unique_ptr<C_FillHelperControl> C_ICombo::CreateEditor(pw::Dc* dc, const DocRect* rect) {
    return std::make_unique<C_ComboEdit>(dc, rect);
}

// EnsureEditor and BeginEdit call this for a newly made editor, so the choices are not added twice
// to the same one.
void C_ICombo::InitEditor() {
    C_ITextColumn::InitEditor();
    if (auto* editor = dynamic_cast<C_ComboEdit*>(m_pEditor.get()))
        for (const QString& c : m_choices)
            editor->AddString(c);
}
