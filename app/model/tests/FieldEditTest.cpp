/*
 * Exercises form fields inside a live document: starting and ending an edit, recomputing fields
 * linked by formulas, copying, and applying settings pages with undo and redo. Most tests place
 * fields on the fixture's page, act on one and check its state, its editor or the change reports
 * gathered by the attached view. Formulas refer to other fields by id, so tests with references
 * set the formulas, call RebuildFieldTable and only then change a value or compute. Reports pile
 * up in the view, so a test that reads them clears the list right before the step it measures.
 */
#include "FieldTestSupport.h"
#include "ModelTestSupport.h"

#include "app/model/editors/CheckBox.h"
#include "app/model/editors/ComboEdit.h"
#include "app/model/settings/CheckSettingsDlg.h"
#include "app/model/settings/ComboSettingsDlg.h"
#include "app/model/settings/FillSettingsDlg.h"
#include "app/model/settings/FormulaSettingsDlg.h"
#include "app/model/settings/LegendSettingsDlg.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/ObjectsSettingsDlg.h"

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, the view before the document, so TearDown has to detach
// the view while both still exist.
class FieldEdit : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetPageSizeRaw(2100, 2970);
        page = doc.AppendPage();
        doc.AddView(&view);
    }
    void TearDown() override { doc.RemoveView(&view); }

    C_FormDoc doc;
    // Borrowed from the document; nothing in the tests deletes it.
    C_Page* page = nullptr;
    RecordingView view;
    TestFillServices services;
};

// Two separate reasons to refuse, a lock and a formula, tried with both values of the click
// argument. A refused start must create no editor and leave nothing outstanding at the services,
// which is what the zero in dcsOut checks.
TEST_F(FieldEdit, LockedAndComputedFieldsRefuseEditing) {
    auto* locked = AddTo<C_ISingleText>(page, {100, 300}, {500, 200});
    locked->SetLocked(true);
    auto* computed = AddTo<C_ISingleText>(page, {100, 600}, {500, 500});
    computed->SetFormula("1+2");
    EXPECT_FALSE(locked->BeginEdit(&services, true));
    EXPECT_FALSE(computed->BeginEdit(&services, false));
    EXPECT_EQ(locked->GetEditor(), nullptr);
    EXPECT_EQ(services.dcsOut, 0);
}

// Follows one field through three activations: a first edit, a second that reuses the editor, and
// a third after a move that needs a new one.
TEST_F(FieldEdit, EditingTakesTheTypedTextAndRecomputesDependents) {
    auto* a = AddTo<C_ISingleText>(page, {100, 300}, {500, 200});
    auto* b = AddTo<C_ISingleText>(page, {100, 600}, {500, 500});
    a->SetValueType(VT_INT);
    // With id 1 for a, the formula would read #1*10. The integer type given to a makes the typed 7
    // count as a number, so b becomes 70.
    b->SetFormula("#" + QString::number(a->GetFieldId()) + "*10");
    doc.RebuildFieldTable();

    ASSERT_TRUE(a->BeginEdit(&services, true));
    ASSERT_TRUE(a->GetEditor());
    EXPECT_TRUE(a->IsEditorShown());
    EXPECT_EQ(services.host.lastId, C_FillHelperControl::kEditorId);
    EXPECT_EQ(a->GetEditor()->GetNotifySink(), &services);
    // The text goes into the editor, not the field; the field takes it over in EndEdit, which also
    // triggers the recomputation of b.
    a->GetEditor()->SetText("7");
    view.entries.clear();
    EXPECT_TRUE(a->EndEdit());
    EXPECT_EQ(a->GetText(), "7");
    EXPECT_EQ(b->GetText(), "70");
    EXPECT_FALSE(a->IsEditorShown());
    EXPECT_TRUE(a->GetEditor()); // kept for the next activation and for drawing
    // The kept editor outlives this edit, so it must not go on pointing at the services that were
    // lent for it.
    EXPECT_EQ(a->GetEditor()->GetNotifySink(), nullptr);
    EXPECT_EQ(services.dcsOut, 0);
    // The computed field reports itself, then the changed one.
    ASSERT_EQ(view.entries.size(), 2u);
    EXPECT_EQ(view.entries[0].item, b);
    EXPECT_EQ(view.entries[1].item, a);

    // The second activation reuses the editor and its window.
    C_FillHelperControl* editor = a->GetEditor();
    // Comparing the pointer with the one saved above proves the reuse; equal text alone would not.
    ASSERT_TRUE(a->BeginEdit(&services, false));
    EXPECT_EQ(a->GetEditor(), editor);
    a->EndEdit();

    // Moved in the meantime: the editor is made again for the new place.
    a->SetPosition({300, 800});
    ASSERT_TRUE(a->BeginEdit(&services, false));
    DocRect rect;
    a->GetEditRect(&rect);
    // The rectangle is compared rather than the pointer, because a newly made editor may be
    // allocated at the address of the old one. The text 7 shows that the new editor was filled
    // from the field.
    EXPECT_EQ(a->GetEditor()->GetFieldRect(), rect);
    EXPECT_EQ(a->GetEditor()->GetText(), "7");
    a->EndEdit();
}

// When the host refuses the window, the editor made for it must not stay attached to the field,
// since a later activation or drawing would find it there.
TEST_F(FieldEdit, WindowThatCannotBeMadeLeavesTheFieldInactive) {
    auto* a = AddTo<C_IMultiText>(page, {100, 300}, {500, 200});
    services.host.refuse = true;
    EXPECT_FALSE(a->BeginEdit(&services, true));
    EXPECT_EQ(a->GetEditor(), nullptr);
    EXPECT_EQ(services.dcsOut, 0);
}

// The second argument of BeginEdit tells a click from arrival by keyboard. The state goes 1, still
// 1 after Tab, then 0 after the click, and GetValue has to report the same 0 to formulas.
TEST_F(FieldEdit, CheckBoxTogglesOnAClickOnly) {
    auto* box = AddTo<C_ICheckBox>(page, {100, 300}, {200, 200});
    ASSERT_EQ(box->m_bChecked, 1);
    ASSERT_TRUE(box->BeginEdit(&services, false)); // Tab
    box->EndEdit();
    EXPECT_EQ(box->m_bChecked, 1);
    ASSERT_TRUE(box->BeginEdit(&services, true)); // a click
    box->EndEdit();
    EXPECT_EQ(box->m_bChecked, 0);
    _1stck v;
    box->GetValue(&v);
    EXPECT_EQ(v.logic, 0);
}

// The mark is taken from the shared defaults while the checked state is not: defaults of 0 and 2
// give a box with 1 and 2.
TEST_F(FieldEdit, NewCheckBoxIsCheckedWhateverTheDefaults) {
    CheckBoxDefaults().m_bChecked = 0;
    CheckBoxDefaults().m_nMark = 2;
    C_ICheckBox box;
    // The defaults are shared by the whole test program, so they are put back before the checks
    // and later tests start from a fresh record.
    CheckBoxDefaults() = CHECK_PARAMS();
    EXPECT_EQ(box.m_bChecked, 1);
    EXPECT_EQ(box.m_nMark, 2u);
}

// Output calls nest through a counter. Two begins raise it to 2, the first end lowers it to 1 and
// keeps the editor, and the second reaches 0 and drops it. The extra end must stop at 0, because a
// negative count would upset the next begin.
TEST_F(FieldEdit, PrintingMakesTheEditorForItsDurationOnly) {
    auto* a = AddTo<C_ICombo>(page, {100, 300}, {500, 200});
    a->AddChoice("x");
    a->BeginValueOutput();
    a->BeginValueOutput();
    ASSERT_TRUE(a->GetEditor());
    auto* combo = dynamic_cast<C_ComboEdit*>(a->GetEditor());
    ASSERT_TRUE(combo);
    // The choices reach the editor although no edit has taken place, so drawing through it can
    // show them.
    EXPECT_EQ(combo->GetChoices(), QStringList{"x"});
    a->EndValueOutput();
    EXPECT_TRUE(a->GetEditor());
    a->EndValueOutput();
    EXPECT_EQ(a->GetEditor(), nullptr);
    a->EndValueOutput(); // unbalanced: nothing happens
    EXPECT_EQ(a->GetOutputCount(), 0);
}

// A clone copies the formula's content but not the editor, and its id is settled when a page takes
// it in.
TEST_F(FieldEdit, CopiesGetTheirOwnIdAndEditor) {
    auto* a = AddTo<C_ISingleText>(page, {100, 300}, {500, 200});
    a->SetFormula("1");
    // The source gets an editor first; otherwise the missing editor in the copy would prove
    // nothing.
    a->EnsureEditor(nullptr);
    auto copy = a->Clone();
    auto* c = dynamic_cast<C_ISingleText*>(copy.get());
    EXPECT_EQ(c->GetEditor(), nullptr);
    EXPECT_TRUE(c->HasFormula());
    // Different addresses mean each field has a formula object of its own, so changing or deleting
    // one field cannot disturb the other.
    EXPECT_NE(c->GetFormulaObject(), a->GetFormulaObject());
    // AddItem takes ownership, so copy is empty from here on and the field is reached through the
    // returned pointer.
    auto* placed = static_cast<C_ISingleText*>(page->AddItem(std::move(copy)));
    EXPECT_NE(placed->GetFieldId(), a->GetFieldId());

    // Another form keeps the id when it is free there.
    C_FormDoc other;
    other.SetPageSizeRaw(2100, 2970);
    auto* moved = static_cast<C_ISingleText*>(other.AppendPage()->AddItem(a->Clone()));
    EXPECT_EQ(moved->GetFieldId(), a->GetFieldId());
}

// The value passes through two formulas: 4 gives 4+1 = 5 in b, then 5*2 = 10 in c. Only a and b
// get the integer type, because they are the ones another formula reads.
TEST_F(FieldEdit, ChainOfThreeRecomputesInOrder) {
    auto* a = AddTo<C_ISingleText>(page, {100, 300}, {500, 200});
    auto* b = AddTo<C_ISingleText>(page, {100, 600}, {500, 500});
    auto* c = AddTo<C_ISingleText>(page, {100, 900}, {500, 800});
    const QString ida = QString::number(a->GetFieldId()), idb = QString::number(b->GetFieldId());
    a->SetValueType(VT_INT);
    b->SetValueType(VT_INT);
    b->SetFormula("#" + ida + "+1");
    c->SetFormula("#" + idb + "*2");
    doc.RebuildFieldTable();
    view.entries.clear();
    // Setting the text directly starts the recomputation too, with no edit involved.
    a->SetText("4");
    EXPECT_EQ(b->GetText(), "5");
    EXPECT_EQ(c->GetText(), "10");
    // c at the chain's end is computed and asks for b on the way; the changed field comes last.
    std::vector<C_Item*> order;
    for (const auto& e : view.entries) {
        EXPECT_EQ(e.hint, int(HINT_ITEM_CHANGED));
        order.push_back(e.item);
    }
    EXPECT_EQ(order, (std::vector<C_Item*>{b, c, a}));
}

// A two-field cycle and a field that refers to itself. That RecomputeDependents and Compute return
// at all is the main check here.
TEST_F(FieldEdit, CyclesAndSelfReferencesTerminate) {
    auto* a = AddTo<C_ISingleText>(page, {100, 300}, {500, 200});
    auto* b = AddTo<C_ISingleText>(page, {100, 600}, {500, 500});
    auto* self = AddTo<C_ISingleText>(page, {100, 900}, {500, 800});
    const QString ida = QString::number(a->GetFieldId()), idb = QString::number(b->GetFieldId());
    a->SetFormula("#" + idb + "+1");
    b->SetFormula("#" + ida + "+1");
    self->SetFormula("#" + QString::number(self->GetFieldId()) + "+1");
    doc.RebuildFieldTable();
    view.entries.clear();
    doc.RecomputeDependents(a);
    // The document computes only fields at the ends of chains, which a self-reference has none
    // of; asked directly, the field computes once and its inner request returns at once.
    self->SetNeedsRecompute(true);
    self->Compute(&doc, 1);
    // The list was not cleared between the two calls, so a total of one also shows that the
    // document's pass did not compute the self-referring field.
    int selfReports = 0;
    for (const auto& e : view.entries)
        selfReports += e.item == self;
    EXPECT_EQ(selfReports, 1); // computed once; the inner request returns at once
    // A computing mark left set would make every later request return at once and freeze the
    // field's value.
    EXPECT_FALSE(a->IsComputing());
    EXPECT_FALSE(self->IsComputing());
}

// The text of a computed field is its formula's result, so it goes away with the formula: 2*3
// gives 6, then an empty text. SetFormula returns 0 for the empty formula.
TEST_F(FieldEdit, RemovingTheFormulaEmptiesTheTextAndTellsTheDocument) {
    auto* a = AddTo<C_ISingleText>(page, {100, 300}, {500, 200});
    a->SetFormula("2*3");
    doc.RebuildFieldTable();
    doc.RecomputeAll();
    EXPECT_EQ(a->GetText(), "6");
    view.entries.clear();
    EXPECT_EQ(a->SetFormula(""), 0);
    EXPECT_EQ(a->GetText(), "");
    // Only the presence of the report matters here, not its position or how many others surround
    // it.
    bool told = false;
    for (const auto& e : view.entries)
        told |= e.item == a && e.hint == int(HINT_ITEM_CHANGED);
    EXPECT_TRUE(told);
}

// --- settings pages

TEST_F(FieldEdit, TypeChoiceAloneRecordsTheFormulaOnly) {
    // The type list is addressed by index, not by type value: VT_TIME has no entry and shows as 0,
    // while index 3 stands for VT_REAL.
    auto* a = AddTo<C_ISingleText>(page, {100, 300}, {500, 200});
    a->SetFormula("1+1");
    a->SetValueType(VT_TIME);
    C_ObjSettPageList list;
    a->AddSettingsPages(list);
    auto* formula = list.Find<C_FormulaSettingsDlg>(IDD_FORMULA_SETTINGS);
    ASSERT_TRUE(formula);
    EXPECT_EQ(formula->m_strFormula, "1+1");
    EXPECT_EQ(formula->m_nFieldId, a->GetFieldId());
    EXPECT_EQ(formula->m_nType, 0); // a type the list does not offer shows as the first entry
    formula->m_nType = 3;
    // The page says through this flag that the type was touched; the formula text is left as it
    // was loaded.
    formula->m_bTypeChanged = true;
    std::unique_ptr<C_Backup> undo;
    a->ApplySettings(list, &undo);
    EXPECT_EQ(a->GetValueType(), unsigned(VT_REAL));
    ASSERT_TRUE(undo);
    a->SetFormula("5");
    // The record brings back the formula 1+1 over the later 5, but the type stays VT_REAL, so the
    // record holds the formula alone.
    undo->Restore();
    EXPECT_EQ(a->GetFormulaText(), "1+1");
    EXPECT_EQ(a->GetValueType(), unsigned(VT_REAL));
}

// Adding the pages of a second field to the same list marks the existing pages as shared. The type
// and colour then apply to each field, but a formula or text typed there belongs to no single
// field and is ignored.
TEST_F(FieldEdit, SharedPagesApplyNeitherFormulaNorText) {
    auto* a = AddTo<C_ISingleText>(page, {100, 300}, {500, 200});
    auto* b = AddTo<C_IMultiText>(page, {100, 600}, {500, 500});
    a->SetText("aaa");
    C_ObjSettPageList list;
    a->AddSettingsPages(list);
    b->AddSettingsPages(list);
    auto* formula = list.Find<C_FormulaSettingsDlg>(IDD_FORMULA_SETTINGS);
    auto* fill = list.Find<C_FillSettingsDlg>(IDD_FILL_SETTINGS);
    ASSERT_TRUE(formula && fill && formula->m_bShared && fill->m_bShared);
    formula->m_strFormula = "1";
    formula->m_nType = 1;
    formula->m_bTypeChanged = true;
    fill->m_strText = "bbb";
    fill->m_crColor = 0x0000FF;
    fill->m_bColorChanged = true;
    for (C_ITextColumn* f : {static_cast<C_ITextColumn*>(a), static_cast<C_ITextColumn*>(b)}) {
        // Starting from VT_INT makes the change visible: index 1 of the type list turns a into
        // VT_STRING in the first round.
        a->SetValueType(VT_INT);
        std::unique_ptr<C_Backup> undo;
        f->ApplySettings(list, &undo);
        EXPECT_FALSE(f->HasFormula());
        EXPECT_EQ(f->GetValueType(), unsigned(VT_STRING));
        EXPECT_EQ(f->GetTextParams()->GetColor(), 0x0000FFu);
        EXPECT_TRUE(undo);
    }
    EXPECT_EQ(a->GetText(), "aaa");
}

// Text, alignment and lock come from two different pages, yet one record undoes all of them.
// Restore hands back the opposite record, which is how redo works here. Alignment and lock are
// marked by changed flags, while the text is simply given.
TEST_F(FieldEdit, FillPageTextAndLockWithOneUndoStep) {
    auto* a = AddTo<C_ISingleText>(page, {100, 300}, {500, 200});
    a->SetText("old");
    C_ObjSettPageList list;
    a->AddSettingsPages(list);
    auto* fill = list.Find<C_FillSettingsDlg>(IDD_FILL_SETTINGS);
    auto* general = list.Find<C_ObjectsSettingsDlg>(IDD_OBJECTS_SETTINGS);
    ASSERT_TRUE(fill && general && general->m_bLockEnabled);
    fill->m_strText = "new";
    fill->m_nAlign = 6;
    fill->m_bAlignChanged = true;
    general->m_bLocked = true;
    general->m_bLockChanged = true;
    std::unique_ptr<C_Backup> undo;
    a->ApplySettings(list, &undo);
    EXPECT_EQ(a->GetText(), "new");
    EXPECT_EQ(a->GetTextParams()->GetAlignment(), 6);
    EXPECT_TRUE(a->IsLocked());
    ASSERT_TRUE(undo);
    auto redo = undo->Restore();
    EXPECT_EQ(a->GetText(), "old");
    EXPECT_EQ(a->GetTextParams()->GetAlignment(), 24);
    EXPECT_FALSE(a->IsLocked());
    redo->Restore();
    EXPECT_EQ(a->GetText(), "new");
    EXPECT_TRUE(a->IsLocked());

    // Nothing changed: no record.
    C_ObjSettPageList again;
    // Freshly filled pages carry the field's own values and no changed flags, so applying them
    // must leave the pointer null and not add an empty undo step.
    a->AddSettingsPages(again);
    std::unique_ptr<C_Backup> none;
    a->ApplySettings(again, &none);
    EXPECT_FALSE(none);
}

// Both pages follow the same path: fill from the object, edit, set the changed flag, apply, undo.
TEST_F(FieldEdit, CheckMarkAndChoicesThroughTheirPages) {
    auto* box = AddTo<C_ICheckBox>(page, {100, 300}, {200, 200});
    box->m_nMark = 3;
    C_ObjSettPageList list;
    box->AddSettingsPages(list);
    auto* check = list.Find<C_CheckSettingsDlg>(IDD_CHECK_SETTINGS);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->m_nMark, 3);
    check->m_nMark = 2;
    check->m_bChanged = true;
    std::unique_ptr<C_Backup> undo;
    box->ApplySettings(list, &undo);
    EXPECT_EQ(box->m_nMark, 2u);
    ASSERT_TRUE(undo);
    undo->Restore();
    EXPECT_EQ(box->m_nMark, 3u);

    auto* combo = AddTo<C_ICombo>(page, {100, 600}, {500, 500});
    combo->AddChoice("a");
    C_ObjSettPageList comboPages;
    combo->AddSettingsPages(comboPages);
    auto* choices = comboPages.Find<C_ComboSettingsDlg>(IDD_COMBO_SETTINGS);
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->m_nCount, 1);
    // The page's list replaces the old choices instead of extending them, so a is gone until the
    // record is restored.
    choices->m_listItems = QStringList{"b", "c"};
    choices->m_bChanged = true;
    std::unique_ptr<C_Backup> comboUndo;
    combo->ApplySettings(comboPages, &comboUndo);
    EXPECT_EQ(combo->GetChoices(), (QStringList{"b", "c"}));
    ASSERT_TRUE(comboUndo);
    comboUndo->Restore();
    EXPECT_EQ(combo->GetChoices(), QStringList{"a"});

    // A whole-object record of a move restores the position and the choices, without duplicates.
    auto moveUndo = combo->CreateBackup();
    combo->SetPosition({300, 700});
    moveUndo->Restore();
    EXPECT_EQ(combo->GetPosition(), QPoint(100, 600));
    EXPECT_EQ(combo->GetChoices(), QStringList{"a"});
}

// Caption text and placement carry separate changed flags, but a single record restores both.
TEST_F(FieldEdit, CaptionPageWithUndo) {
    auto* a = AddTo<C_ICheckBox>(page, {100, 300}, {200, 200});
    a->SetCaption("Old:");
    a->SetCaptionPosition(0, 0);
    C_ObjSettPageList list;
    a->AddSettingsPages(list);
    auto* legend = list.Find<C_LegendSettingsDlg>(IDD_LEGEND_SETTINGS);
    ASSERT_TRUE(legend);
    EXPECT_TRUE(legend->m_bCaption);
    EXPECT_EQ(legend->m_strText, "Old:");
    legend->m_strText = "New:";
    legend->m_bTextChanged = true;
    legend->m_nCaptionSide = 1;
    legend->m_nCaptionAlign = 2;
    legend->m_nRotation = 2; // 900
    // This one flag covers side, alignment and rotation together. The rotation on the page is an
    // index, so 2 becomes 900 in the font.
    legend->m_bPlaceChanged = true;
    std::unique_ptr<C_Backup> undo;
    a->ApplySettings(list, &undo);
    EXPECT_EQ(a->GetCaption(), "New:");
    EXPECT_EQ(a->GetCaptionPosition(), D_POSITION(1, 2));
    EXPECT_EQ(a->m_fpCaption.GetRotation(), 900);
    ASSERT_TRUE(undo);
    auto redo = undo->Restore();
    EXPECT_EQ(a->GetCaption(), "Old:");
    EXPECT_EQ(a->GetCaptionPosition(), D_POSITION(0, 0));
    EXPECT_EQ(a->m_fpCaption.GetRotation(), 0);
    redo->Restore();
    EXPECT_EQ(a->GetCaption(), "New:");
}

// Fixes the stored layout of the defaults, so a change of size or field order shows up here before
// it makes saved defaults unreadable.
TEST(FieldDefaults, CaptionAndCheckBoxRecords) {
    BOXEDCOL_PARAMS caption;
    caption.m_fpCaption.SetFaceAndSize("Arial", 35);
    caption.m_posCaption = D_POSITION(2, 1);
    QByteArray bytes;
    WriteDefaults(bytes, caption);
    EXPECT_EQ(bytes.size(), 31 + 5 + 8);
    EXPECT_EQ(bytes.right(4), QByteArray("\x06\0\0\0", 4)); // side 2, place 1 << 2
    BOXEDCOL_PARAMS back;
    qsizetype offset = 0;
    ASSERT_TRUE(ReadDefaults(bytes, offset, back));
    // The offset moves past exactly what was read, which lets several records follow one another
    // in the same bytes.
    EXPECT_EQ(offset, bytes.size());
    EXPECT_EQ(back.m_posCaption, D_POSITION(2, 1));
    EXPECT_EQ(back.m_fpCaption.GetSize(), 35);
    offset = 0;
    // One byte short is enough to fail, and the offset then stays where it was, so the caller does
    // not continue from the middle of a record.
    EXPECT_FALSE(ReadDefaults(QByteArrayView(bytes).first(bytes.size() - 1), offset, back));
    EXPECT_EQ(offset, 0);

    CHECK_PARAMS check;
    check.m_bChecked = 0;
    check.m_nMark = 4;
    QByteArray cb;
    WriteDefaults(cb, check);
    // The explicit length is needed because the literal contains zero bytes and would otherwise
    // end at the first. The checked state is byte 0 and the mark starts at byte 4, low byte first.
    EXPECT_EQ(cb, QByteArray("\0\x02\0\0\x04\0\0\0", 8));
    CHECK_PARAMS cback;
    offset = 0;
    ASSERT_TRUE(ReadDefaults(cb, offset, cback));
    EXPECT_EQ(cback.m_nMark, 4u);
    EXPECT_EQ(cback.m_bChecked, 0);
}

} // namespace
