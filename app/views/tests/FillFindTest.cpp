/*
 * Runs searching, replacing, copying font settings and the toolbar's font lists against a real
 * fill view over a small form built by each test. The first fixture answers message boxes and find
 * dialogs through installed handlers, so none of them waits for a user, and records the box texts.
 * Tests that call FindNext first show the view, choose the page and call ScopeChanged, because
 * that call fixes where the walk over the pages ends. The second fixture's test joins the view and
 * the lists both ways: activating a field fills the lists, and a pick changes the active field.
 */
#include "FillViewTestSupport.h"

#include "app/model/objects/FontParams.h"
#include "app/views/fill/ChangeAllDlg.h"
#include "app/views/find/FindDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class FillFindTest : public FillViewTest {
protected:
    void SetUp() override {
        // Both histories are static, so texts left by an earlier test would change the counts and
        // the order checked here.
        C_FormBaseView::FindHistory().clear();
        C_FormBaseView::ReplaceHistory().clear();
        // Answers every box with OK at once and keeps its text. The lambda holds this fixture's
        // address, so TearDown has to put the former handler back before the fixture goes.
        previous = pw::setMessageBoxHandler([this](const pw::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return pw::mb::IdOk;
        });
    }
    void TearDown() override {
        pw::setMessageBoxHandler(previous);
        // A runner may hold references to a test's locals, which are gone by now; the empty one
        // drops them.
        SetFindDialogRunner({});
        FillViewTest::TearDown();
    }
    // Adds a one-line field 600 wide and 80 high at the given height. The order of the calls is
    // also the drawing order, which decides what a search meets first.
    C_ISingleText* Text(C_Page* page, int y, const QString& value) {
        auto* f = Add<C_ISingleText>(page, {100, y, 600, 80});
        f->SetText(value);
        return f;
    }

    pw::MessageBoxHandler previous;
    std::vector<QString> boxes;
};

TEST_F(FillFindTest, SearchOverAllPagesWrapsAndStopsWhereTheScopeWasChosen) {
    C_Page* p1 = doc.AppendPage();
    C_Page* p2 = doc.AppendPage();
    C_Page* p3 = doc.AppendPage();
    auto* one = Text(p1, 100, "Praha 1");
    Text(p2, 100, "Brno");
    auto* three = Text(p3, 100, "Praha 3");
    Text(p3, 300, "praha malými"); // other case: no match
    Show();
    // The walk starts on the middle page, so reaching "Praha 1" on p1 proves that it wraps after
    // p3. The second argument of FindNext limits the search to the current page when true.
    view->SetCurrentPage(p2);
    view->ScopeChanged();
    EXPECT_TRUE(view->FindNext("Praha", false));
    EXPECT_EQ(view->GetCurrentPage(), p3);
    EXPECT_EQ(ActiveItem(), three);
    EXPECT_TRUE(view->FindNext("Praha", false));
    EXPECT_EQ(view->GetCurrentPage(), p1);
    EXPECT_EQ(ActiveItem(), one);
    EXPECT_FALSE(view->FindNext("Praha", false)); // the next page is where the search began
    // Limited to the page shown, the search never leaves it.
    view->SetCurrentPage(p2);
    view->ScopeChanged();
    EXPECT_FALSE(view->FindNext("Praha", true));
    EXPECT_EQ(view->GetCurrentPage(), p2);
}

TEST_F(FillFindTest, SearchWhoseStartPageWasRemovedStopsWhereItBegan) {
    C_Page* p1 = doc.AppendPage();
    C_Page* p2 = doc.AppendPage();
    C_Page* p3 = doc.AppendPage();
    Text(p2, 100, "Brno");
    Text(p3, 100, "Praha");
    Show();
    view->SetCurrentPage(p1);
    view->ScopeChanged();
    // The page chosen as the end of the walk is no longer in the document, so comparing with it
    // could never stop the search. The pointer keeps the page object itself alive until the test
    // ends.
    std::unique_ptr<C_Page> gone = doc.RemovePage(p1);
    view->SetCurrentPage(p2);
    EXPECT_TRUE(view->FindNext("Praha", false));
    EXPECT_EQ(view->GetCurrentPage(), p3);
    // Nothing more to find: the walk ends before p3, where it began, instead of circling the
    // pages forever.
    EXPECT_FALSE(view->FindNext("Praha", false));
}

TEST_F(FillFindTest, FindPassesLockedAndComputedFieldsAndReplaceAllOnlyLockedOnes) {
    C_Page* page = doc.AppendPage();
    auto* locked = Text(page, 100, "ano");
    auto* computed = Text(page, 300, "ano");
    auto* open = Text(page, 500, "ne");
    locked->SetLocked(true);
    computed->SetFormula("\"ano\"");
    Show();
    view->ScopeChanged();
    // The two fields that hold "ano" are locked or computed and the third holds "ne", so the
    // search has no field to stop at.
    EXPECT_FALSE(view->FindNext("ano", true));
    // Cleared just before the replacement, so a set flag afterwards can only come from ReplaceAll.
    // It is the one trace of the replacement in the computed field, whose text ends up as it was.
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(view->ReplaceAll("ano", "ANO", true));
    EXPECT_EQ(locked->GetText(), "ano");
    // A computed field is replaced in, and its formula gives it its value again at once.
    EXPECT_EQ(computed->GetText(), "ano");
    EXPECT_EQ(open->GetText(), "ne");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(FillFindTest, ReplaceTakesTheTypedValueReplacesAndMovesOn) {
    C_Page* page = doc.AppendPage();
    auto* first = Text(page, 100, "kočka a kočka");
    auto* last = Text(page, 300, "kočka");
    Show();
    view->ScopeChanged();
    ASSERT_TRUE(view->FindNext(QStringLiteral("kočka"), true));
    EXPECT_EQ(ActiveItem(), last); // from the top of the drawing order down
    // The typed word is still in the open editor and not yet in the field when Replace is called,
    // so Replace has to take it from there first.
    Type(Focus(), QStringLiteral("kočka"));
    doc.SetModifiedFlag(false);
    // True means that another match was found and activated after the replacement, here the field
    // added first.
    EXPECT_TRUE(view->Replace(QStringLiteral("kočka"), "pes", true));
    EXPECT_EQ(last->GetText(), "pes");
    EXPECT_EQ(ActiveItem(), first);
    EXPECT_TRUE(doc.IsModified());
    // One call replaces both words in the field, giving "pes a pes". It returns false because no
    // match is left to move to.
    EXPECT_FALSE(view->Replace(QStringLiteral("kočka"), "pes", true));
    EXPECT_EQ(first->GetText(), "pes a pes");
    // An empty search text replaces nothing and never loops.
    EXPECT_TRUE(view->ReplaceAll("", "x", true));
    EXPECT_EQ(first->GetText(), "pes a pes");
}

TEST_F(FillFindTest, ReplaceAllOverAllPagesComesBackToThePageShown) {
    C_Page* p1 = doc.AppendPage();
    C_Page* p2 = doc.AppendPage();
    auto* a = Text(p1, 100, "x-x");
    auto* b = Text(p2, 100, "x");
    Show();
    view->SetCurrentPage(p2);
    // The walk has to visit p1 to change "x-x" into "yy-yy", yet p2 must be the current page again
    // when it ends.
    EXPECT_TRUE(view->ReplaceAll("x", "yy", false));
    EXPECT_EQ(view->GetCurrentPage(), p2);
    EXPECT_EQ(a->GetText(), "yy-yy");
    EXPECT_EQ(b->GetText(), "yy");
}

TEST_F(FillFindTest, TheDialogsShareAHistoryOfNineteenAndSayWhenNothingIsFound) {
    C_Page* page = doc.AppendPage();
    Text(page, 100, "hodnota");
    Show();
    // Plays the user inside the dialog. Should another dialog arrive, it returns at once, and the
    // size check on the history below fails.
    SetFindDialogRunner([](QDialog& d) {
        auto* find = dynamic_cast<C_FindDlg*>(&d);
        if (!find)
            return 0;
        // Twenty texts go into a list that keeps nineteen, so "text 1" drops out and "text 2"
        // becomes the oldest.
        for (int i = 1; i <= 20; ++i) {
            find->TextBox()->setEditText(QStringLiteral("text %1").arg(i));
            find->OnFind();
        }
        // A text searched again keeps its place.
        find->TextBox()->setEditText("text 5");
        find->OnFind();
        return 0;
    });
    view->OnCommand(pw::cmd::EditFind);
    QStringList& history = C_FormBaseView::FindHistory();
    ASSERT_EQ(history.size(), 19);
    EXPECT_EQ(history.first(), "text 2");
    EXPECT_EQ(history.last(), "text 20");
    // Twenty different searches and the repeated "text 5" all fail on "hodnota", with one box for
    // each.
    EXPECT_EQ(boxes.size(), 21u);
    EXPECT_EQ(boxes.front(), pw::Resources::string(pw::str::NoMoreText));

    // The replace dialog shows the same history, newest first, and the scope the user picks.
    QString shown;
    int entries = 0;
    SetFindDialogRunner([&](QDialog& d) {
        auto* replace = dynamic_cast<C_ReplaceDlg*>(&d);
        if (!replace)
            return 0;
        // Read before the edit text is changed below, so it is what the dialog itself put into the
        // box on opening.
        shown = replace->TextBox()->currentText();
        entries = replace->TextBox()->count();
        EXPECT_TRUE(replace->CurrentPageRadio()->isChecked());
        replace->TextBox()->setEditText("hod");
        replace->ReplacementBox()->setEditText("Hod");
        replace->OnReplaceAll();
        return 0;
    });
    boxes.clear();
    view->OnCommand(pw::cmd::EditReplace);
    EXPECT_EQ(shown, "text 20");
    EXPECT_EQ(entries, 19);
    // "hod" occurs in "hodnota", so this time no box reports a missing text.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(C_FormBaseView::ReplaceHistory(), QStringList{"Hod"});
}

TEST_F(FillFindTest, ChangeAllCopiesTheTickedPropertiesToTheTextFieldsOfThePage) {
    C_Page* page = doc.AppendPage();
    auto* source = Text(page, 100, "");
    auto* multi = Add<C_IMultiText>(page, {100, 300, 600, 200});
    auto* combo = Add<C_ICombo>(page, {100, 600, 600, 80});
    C_Page* other = doc.AppendPage();
    auto* elsewhere = Text(other, 100, "");
    // The parameters are changed in a copy and reach the field only through SetTextParams.
    FONT_PARAMS p = *source->GetTextParams();
    p.SetFaceAndSize("Arial", 120);
    p.SetBold(true);
    source->SetTextParams(p);
    FONT_PARAMS m = *multi->GetTextParams();
    m.SetFaceAndSize("Courier New", 80);
    multi->SetTextParams(m);
    // Sizes are kept as numbers, since the pointer from GetTextParams would show the later state.
    const int comboSize = combo->GetTextParams()->GetSize();
    const int elsewhereSize = elsewhere->GetTextParams()->GetSize();
    Show();
    Key(Qt::Key_Tab);
    ASSERT_EQ(ActiveItem(), source);

    // The dialog opens with nothing ticked; only the size is chosen.
    bool allClear = true;
    C_FormFillView::SetChangeAllRunner([&](C_ChangeAll_Sett* s, QWidget* parent) {
        C_ChangeAll_Dlg dialog(parent, s);
        for (int i = 0; i < 7; ++i)
            allClear = allClear && !dialog.Box(i)->isChecked();
        // Box 1 stands for the size: 80 becomes 120 in the multi-line field, while its face and
        // weight stay. The combo on the same page and the field on the other page keep their
        // sizes.
        dialog.Box(1)->setChecked(true);
        dialog.accept();
        return true;
    });
    view->OnCommand(pw::cmd::FillFontToAllFields);
    // The runner is static and refers to a local of this test, and TearDown does not clear it.
    C_FormFillView::SetChangeAllRunner({});
    EXPECT_TRUE(allClear);
    EXPECT_EQ(multi->GetTextParams()->GetSize(), 120);
    EXPECT_EQ(multi->GetTextParams()->GetFace(), "Courier New");
    EXPECT_FALSE(multi->GetTextParams()->IsBold());
    EXPECT_EQ(combo->GetTextParams()->GetSize(), comboSize);
    EXPECT_EQ(elsewhere->GetTextParams()->GetSize(), elsewhereSize);
}

} // namespace

#include "app/views/fill/FillToolbarCombos.h"

namespace {

class FillToolbarTest : public FillViewTest {};

TEST_F(FillToolbarTest, TheListsShowTheActiveFieldsFontAndApplyWhatIsPicked) {
    C_Page* page = doc.AppendPage();
    auto* twelve = Add<C_ISingleText>(page, {100, 100, 600, 80});
    auto* half = Add<C_ISingleText>(page, {100, 300, 600, 80});
    auto* odd = Add<C_ISingleText>(page, {100, 500, 600, 80});
    auto setFont = [](C_ITextColumn* f, const char* face, int size) {
        FONT_PARAMS p = *f->GetTextParams();
        // Sizes are stored in tenths: 120 is listed as "12" and 95 as "9.5". 105 would be 10.5,
        // which the list lacks, so nothing is selected for it.
        p.SetFaceAndSize(face, std::uint16_t(size));
        f->SetTextParams(p);
    };
    setFont(twelve, "Arial", 120);
    setFont(half, "times new roman ce", 95);
    setFont(odd, "Nonexistent", 105);
    Show();
    C_FormFillView* active = view.get();
    // The installed families of a machine without the faces the form names.
    C_FillToolbarCombos combos({"Liberation Serif", "DejaVu Sans"}, [&] { return active; });
    view->SetFillToolbarUpdater([&](const FONT_PARAMS* p) { combos.UpdateFromFontParams(p); });
    C_FontComboBox* font = combos.FontCombo();
    C_FontSizeComboBox* size = combos.SizeCombo();
    ASSERT_EQ(size->count(), 49);
    EXPECT_EQ(size->itemText(1), "1.5");
    EXPECT_EQ(size->itemText(18), "10");
    EXPECT_EQ(font->itemText(0), "Arial"); // sorted, with the faces drawing substitutes
    EXPECT_GE(font->findText("Courier New", Qt::MatchExactly), 0);
    // No text field is active yet: neither list shows anything.
    EXPECT_EQ(font->currentIndex(), -1);
    EXPECT_EQ(size->currentIndex(), -1);

    Key(Qt::Key_Tab);
    EXPECT_EQ(font->currentText(), "Arial");
    EXPECT_EQ(size->currentText(), "12");
    Key(Qt::Key_Tab);
    EXPECT_EQ(font->currentText(), "Times New Roman CE"); // any case
    EXPECT_EQ(size->currentText(), "9.5");
    Key(Qt::Key_Tab);
    // A face no family of this machine has is listed by its name and selected.
    EXPECT_EQ(font->currentText(), "Nonexistent");
    EXPECT_EQ(size->currentIndex(), -1);

    // Picking 2.5 gives the field 25 tenths; picking a face keeps its size.
    size->setCurrentIndex(size->findText("2.5"));
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand.
    emit size->activated(size->currentIndex());
    EXPECT_EQ(odd->GetTextParams()->GetSize(), 25);
    const int courier = font->findText("Courier New", Qt::MatchExactly);
    // The list still has "Nonexistent" selected here, so the face has to come from the index in
    // the signal.
    emit font->activated(courier);
    EXPECT_EQ(odd->GetTextParams()->GetFace(), "Courier New");
    EXPECT_EQ(odd->GetTextParams()->GetSize(), 25);
    // With a view of the other mode active, picking does nothing.
    active = nullptr;
    // Entry 0 is "Arial"; had the pick gone through, the field would have lost "Courier New".
    emit font->activated(0);
    EXPECT_EQ(odd->GetTextParams()->GetFace(), "Courier New");

    // When no field is active any more the lists are empty again.
    ASSERT_TRUE(view->ActivateField(-1, 0));
    EXPECT_EQ(font->currentIndex(), -1);
    EXPECT_EQ(size->currentIndex(), -1);
}

} // namespace
