/*
 * Puts up the formula wizard for the one selected field and takes its result back into the form.
 * The view keeps the wizard between commands, so it is built and hooked up just when the view has
 * none yet. Picking a field on the page runs through the view, which hands the picked id to the
 * wizard, and the finished formula reaches the field through an undo action on its page.
 */
#include "app/shell/application/FormulaCommand.h"

#include "app/dialogs/formula/FormulaWizDlg.h"
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/Item.h"
#include "app/model/undo/URAction.h"
#include "app/model/undo/URManager.h"
#include "app/views/def/FormDefView.h"

#include <QPointer>

#include <memory>

namespace {

void WriteFormula(C_Item* item, const QString& formula) {
    C_ItemColumn* field = item->GetColumn();
    auto* page = dynamic_cast<C_Page*>(item->GetContext());
    if (!field || !page)
        return;
    auto action = std::make_unique<C_URObjChanged>(page);
    // Built while the field still holds its old formula; after SetFormula there would be nothing
    // old left to back up.
    action->AddBackup(std::make_unique<C_ItemColumn::formula_backup>(field, nullptr));
    field->SetFormula(formula);
    page->GetUndoManager()->Add(std::move(action));
    if (C_FormDoc* doc = page->GetDocument())
        doc->SetModifiedFlag(true);
}

C_FormulaWizDlg* MakeWizard(C_FormDefView& view) {
    C_FormulaWizDlg* wizard = nullptr;
    try {
        wizard = new C_FormulaWizDlg(&view);
    } catch (const pw::MissingTemplate&) {
        return nullptr;
    }
    // The view deletes its wizard before it goes, and the wizard calls nothing while it is
    // deleted, so the view outlives every call below.
    C_FormDefView* owner = &view;
    // The pick callback stays with the view and may be called once the wizard is gone; the guard
    // then reads null and the pick is dropped.
    QPointer<C_FormulaWizDlg> guard(wizard);
    C_FormulaWizDlg::Hooks hooks;
    hooks.pickMode = [owner, guard](bool on) {
        if (!on) {
            owner->EndFormulaPick();
            return;
        }
        owner->BeginFormulaPick([guard](unsigned id) {
            if (guard)
                guard->InsertFieldRef(id);
        });
    };
    hooks.writeFormula = &WriteFormula;
    wizard->SetHooks(std::move(hooks));
    view.SetFormulaDialog(wizard);
    return wizard;
}

} // namespace

void RunFormulaCommand(C_FormDefView& view) {
    const std::set<C_Item*>& selection = view.GetSelection();
    if (selection.size() != 1 || !(*selection.begin())->GetColumn())
        return;
    C_Item* field = *selection.begin();
    auto* wizard = qobject_cast<C_FormulaWizDlg*>(view.GetFormulaDialog());
    if (!wizard)
        wizard = MakeWizard(view);
    if (!wizard || wizard->isVisible())
        return;
    wizard->SetTargetField(field);
    wizard->show();
}
