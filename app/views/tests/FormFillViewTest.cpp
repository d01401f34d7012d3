/*
 * Drives a form-filling view with simulated keys, clicks, pastes and commands, and checks what
 * reaches the fields of the document. The usual path is to add fields to a page, call Show, enter
 * a field by Tab or a click, type into the widget that has the focus, and end the edit. Typed text
 * stays in the editor until the edit ends, whether by leaving the field, CommitEdit, a zoom or
 * printing, so a test reads the field's value only after that. The fixtures share the document,
 * view and helpers of FillViewTest and mainly divide the tests into suites.
 */
#include "FillViewTestSupport.h"

#include "app/model/document/FormFile.h"
#include "app/model/objects/FontParams.h"
#include "platform/ui/ResourceIds.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

namespace {

class FormFillViewTest : public FillViewTest {};

TEST_F(FormFillViewTest, TabFollowsTheFillOrderAndWrapsOnThePage) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_ISingleText>(page, {100, 100, 300, 60});
    auto* b = Add<C_ISingleText>(page, {100, 300, 300, 60});
    auto* c = Add<C_ISingleText>(page, {100, 500, 300, 60});
    // Places count from 1, so order 2 is index 1 of the field array, where A stands below. The 0
    // of C names no place, so C gets what is left once A and B are placed.
    a->SetOrder(2);
    b->SetOrder(2);
    c->SetOrder(0);
    Show();
    // A takes its place 2, B (a duplicate) the first gap, C the next one.
    EXPECT_EQ(view->GetFieldArray(), (std::vector<C_ItemColumn*>{b, a, c}));
    std::vector<C_Item*> visited;
    // Three fields and four presses: the fourth has to come round to B again, which shows the
    // wrap. B is then the active field from which the Enter and Shift steps below are counted.
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_Tab);
        visited.push_back(ActiveItem());
        // The keyboard is with the editor that lies over the field.
        auto* editor = qobject_cast<C_EditorHostWidget*>(Focus());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->geometry(), pw::normalizedRect(view->DocToClientRect(ActiveItem()->GetRect())));
    }
    EXPECT_EQ(visited, (std::vector<C_Item*>{b, a, c, b}));
    // Enter goes forwards as Tab does, Shift backwards.
    Key(Qt::Key_Return);
    EXPECT_EQ(ActiveItem(), a);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(ActiveItem(), b);
    // A step back from the first field wraps as well: B is at index 0, so this lands on C, the
    // last one.
    Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(ActiveItem(), c);
}

TEST_F(FormFillViewTest, ShiftTabFromNothingTakesTheLastFieldAndLockedFieldsArePassed) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_ISingleText>(page, {100, 100, 300, 60});
    auto* b = Add<C_ISingleText>(page, {100, 300, 300, 60});
    auto* c = Add<C_ISingleText>(page, {100, 500, 300, 60});
    b->SetLocked(true);
    Show();
    // With nothing active, going backwards starts from the end of the array, so this press lands
    // on C and the next one steps over B to A.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(ActiveItem(), c);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(ActiveItem(), a); // b is locked
    // A computed field is passed over too.
    a->SetFormula("1+1");
    c->SetLocked(true);
    // Index -1 names no field, so the Tab below starts from nothing. It finds no field to enter: A
    // is computed, B and C are locked.
    view->ActivateField(-1, 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(view->GetActiveField(), nullptr);
    EXPECT_EQ(view->GetActiveEditorWidget(), nullptr);
}

TEST_F(FormFillViewTest, AllLockedLeavesNoneAndAPageWithoutFieldsIgnoresKeysAndClicks) {
    C_Page* page = doc.AppendPage();
    Add<C_ISingleText>(page, {100, 100, 300, 60})->SetLocked(true);
    Add<C_ISingleText>(page, {100, 300, 300, 60})->SetLocked(true);
    // This page stays without fields, so the Tab and the click sent to it further down meet an
    // empty field array.
    doc.AppendPage();
    Show();
    Key(Qt::Key_Tab);
    EXPECT_EQ(view->GetActiveField(), nullptr);
    view->SetCurrentPage(doc.GetPageAt(1));
    Key(Qt::Key_Tab);
    Click(At({200, 200}));
    EXPECT_EQ(view->GetActiveField(), nullptr);
    EXPECT_FALSE(view->FindNext(QString(), true));
}

TEST_F(FormFillViewTest, TypedTextIsCommittedByAClickOnPaperAndDependentsRecompute) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_ISingleText>(page, {100, 100, 400, 80});
    auto* b = Add<C_ISingleText>(page, {100, 300, 400, 80});
    auto* c = Add<C_ISingleText>(page, {100, 500, 400, 80});
    a->SetValueType(VT_INT);
    b->SetValueType(VT_INT);
    // A formula names another field by "#" and its id. B depends on A and C on B, so a single
    // commit of A has to run through the chain in that order: 41, then 41+1 = 42, then 42*2 = 84.
    b->SetFormula("#" + QString::number(a->GetFieldId()) + "+1");
    c->SetFormula("#" + QString::number(b->GetFieldId()) + "*2");
    Show();
    Click(CentreOf(a));
    ASSERT_EQ(ActiveItem(), a);
    EXPECT_TRUE(doc.IsModified()); // every activation marks the form
    QTest::keyClicks(Focus(), "41");
    // Nothing is taken while the value is typed.
    EXPECT_EQ(a->GetText(), "");
    // The point lies clear of the three fields, which end at x 500 and y 580, so the click
    // activates nothing and only ends the edit.
    Click(At({800, 1200}));
    EXPECT_EQ(view->GetActiveField(), nullptr);
    EXPECT_EQ(a->GetText(), "41");
    EXPECT_EQ(b->GetText(), "42");
    EXPECT_EQ(c->GetText(), "84");

    // The saved file holds the typed and the computed values.
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    ASSERT_TRUE(doc.WriteTo(&buffer));
    // Writing leaves the buffer's position at its end; without going back to 0 the second document
    // would have nothing to read.
    buffer.seek(0);
    C_FormDoc reread;
    ASSERT_TRUE(reread.ReadFrom(&buffer));
    const auto& items = reread.GetFirstPage()->GetItemList();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(static_cast<C_ITextColumn*>(items[0]->GetColumn())->GetText(), "41");
    EXPECT_EQ(static_cast<C_ITextColumn*>(items[1]->GetColumn())->GetText(), "42");
    EXPECT_EQ(static_cast<C_ITextColumn*>(items[2]->GetColumn())->GetText(), "84");
}

TEST_F(FormFillViewTest, CommitEditTakesTheValueBeforeSaving) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_ISingleText>(page, {100, 100, 400, 80});
    Show();
    Key(Qt::Key_Tab);
    QTest::keyClicks(Focus(), "abc");
    // CommitEdit both stores the text and leaves the field, so the next part of the test has to
    // enter it again with Tab.
    EXPECT_TRUE(view->CommitEdit());
    EXPECT_EQ(a->GetText(), "abc");
    EXPECT_EQ(view->GetActiveField(), nullptr);
    // Printing takes the value too.
    Key(Qt::Key_Tab);
    // Entering the field selects its old text, so "d" replaces "abc" instead of being added to it.
    QTest::keyClicks(Focus(), "d");
    int printed = 0;
    // Adds 1 only if the field already holds "d" when the handler runs. A commit that came after
    // the printing would leave the count at 0, even though the field's value would be right in the
    // end.
    C_FormBaseView::SetPrintHandler([&](C_FormBaseView&) { printed += a->GetText() == "d"; });
    view->OnCommand(pw::cmd::FilePrint);
    // The handler is set on the class, not on this view, and captures locals by reference. It has
    // to be cleared before the test returns, or it would outlive them.
    C_FormBaseView::SetPrintHandler({});
    EXPECT_EQ(printed, 1);
    // The shell may also end the edit the mode switch's way; Tab still works afterwards.
    view->EndFieldEditing();
    Key(Qt::Key_Tab);
    EXPECT_EQ(ActiveItem(), a);
}

TEST_F(FormFillViewTest, ClickingAnotherFieldCommitsTheFirstAndClickingTheActiveOneDoesNothing) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_ISingleText>(page, {100, 100, 400, 80});
    auto* b = Add<C_ISingleText>(page, {100, 300, 400, 80});
    Show();
    Click(CentreOf(a));
    QWidget* editor = Focus();
    QTest::keyClicks(editor, "xy");
    // A click inside the active field lands in its editor and moves the caret only.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(2, editor->height() / 2));
    EXPECT_EQ(ActiveItem(), a);
    EXPECT_EQ(a->GetText(), "");
    Click(CentreOf(b));
    EXPECT_EQ(ActiveItem(), b);
    EXPECT_EQ(a->GetText(), "xy");
}

TEST_F(FormFillViewTest, ZoomKeepsTheActiveFieldWithAnEditorLaidOutAnewAndPagingEndsIt) {
    C_Page* page = doc.AppendPage();
    Add<C_ISingleText>(page, {100, 100, 400, 80});
    auto* b = Add<C_ISingleText>(page, {100, 300, 400, 80});
    doc.AppendPage();
    Show();
    Click(CentreOf(b));
    QTest::keyClicks(Focus(), "7");
    view->SetZoom(200);
    EXPECT_EQ(ActiveItem(), b);
    EXPECT_EQ(b->GetText(), "7"); // taken when the old editor ended
    // The zoom ended the editor that was typed into and made another, so the pointer is fetched
    // again; one taken before SetZoom must not be used here.
    C_EditorHostWidget* editor = view->GetActiveEditorWidget();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->geometry(), pw::normalizedRect(view->DocToClientRect(b->GetRect())));
    EXPECT_TRUE(editor->isVisible());
    view->OnCommand(pw::cmd::PageNext);
    EXPECT_EQ(view->GetActiveField(), nullptr);
    EXPECT_EQ(view->GetCurrentPage(), doc.GetPageAt(1));
}

TEST_F(FormFillViewTest, CzechTextArrivesByKeysAndByTheInputMethodAndForeignCharactersBeep) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_ISingleText>(page, {100, 100, 900, 80});
    Show();
    Key(Qt::Key_Tab);
    Type(Focus(), QStringLiteral("žluť"));
    // An input method delivers finished text as a commit string, with no key press behind it. This
    // takes a different way into the editor from the typed letters above and has to end up in the
    // same value.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("č"));
    QCoreApplication::sendEvent(Focus(), &composed);
    // Not in Windows-1250: refused where it is typed.
    Type(Focus(), QStringLiteral("→"));
    view->CommitEdit();
    EXPECT_EQ(a->GetText(), QStringLiteral("žluťč"));
}

TEST_F(FormFillViewTest, MultiLineTakesEnterAsALineBreakAndCtrlEnterMovesOn) {
    C_Page* page = doc.AppendPage();
    auto* m = Add<C_IMultiText>(page, {100, 100, 600, 300});
    auto* s = Add<C_ISingleText>(page, {100, 500, 600, 80});
    Show();
    Key(Qt::Key_Tab);
    ASSERT_EQ(ActiveItem(), m);
    QTest::keyClicks(Focus(), "ab");
    Key(Qt::Key_Return);
    QTest::keyClicks(Focus(), "cd");
    EXPECT_EQ(ActiveItem(), m);
    // Plain Enter belongs to the text in this kind of field, so leaving it by Enter needs Ctrl.
    // Moving on also commits, and the break typed above is stored as a single carriage return,
    // without a line feed.
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ActiveItem(), s);
    EXPECT_EQ(m->GetText(), QStringLiteral("ab\rcd"));
}

// Under X11 a key carries the control character of its key code as its text: Delete U+007F,
// Backspace U+0008, Escape U+001B, Ctrl+Alt+letter the letter's control code. Each key is sent
// with the text the platform gives it, through the shortcut override as a real key press goes.
TEST_F(FormFillViewTest, TheControlTextOfAKeyNeverEntersAValue) {
    C_Page* page = doc.AppendPage();
    auto* single = Add<C_ISingleText>(page, {100, 100, 900, 80});
    auto* multi = Add<C_IMultiText>(page, {100, 300, 900, 300});
    auto* formatted = Add<C_IFormatedText>(page, {100, 700, 800, 100});
    formatted->SetCells(2, 4);
    Show();
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // Read as Latin-1 when the key is sent, so each byte becomes the character of the same
        // code: "\x7f" arrives as U+007F.
        const char* text;
    };
    const Press home{Qt::Key_Home, {}, ""};
    const Press end{Qt::Key_End, {}, ""};
    const Press del{Qt::Key_Delete, {}, "\x7f"};
    const Press shiftDel{Qt::Key_Delete, Qt::ShiftModifier, "\x7f"};
    const Press backspace{Qt::Key_Backspace, {}, "\b"};
    const Press escape{Qt::Key_Escape, {}, "\x1b"};
    const Press ctrlAltA{Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, "\x01"};
    struct Case {
        C_ITextColumn* field;
        QString before;
        std::vector<Press> keys; // after entering the field: all selected, caret at the start
        QString after;
    };
    // What is deleted depends on the selection made on entry. Delete alone removes the whole of
    // "abc"; Home first drops the selection, so Delete takes only the "a" and leaves "bc"; End and
    // Backspace leave "ab". In the formatted field a deleted character leaves a blank in its cell,
    // so the length stays 4: "abcd" becomes " bcd", or four blanks when all of it goes.
    const std::vector<Case> cases = {
        {single, "abc", {del}, ""},
        {single, "abc", {home, del}, "bc"},
        {single, "abc", {shiftDel}, ""},
        {single, "abc", {end, backspace}, "ab"},
        {single, "abc", {escape, ctrlAltA}, "abc"},
        {multi, "ab\rcd", {home, del}, "b\rcd"},
        {multi, "ab\rcd", {del}, ""},
        {formatted, "abcd", {home, del}, " bcd"},
        {formatted, "abcd", {del}, "    "},
    };
    for (const Case& c : cases) {
        // The text is set before the field is entered, so that the editor opens with it. The
        // CommitEdit at the end of each round leaves the field, and the next case starts with a
        // new edit.
        c.field->SetText(c.before);
        ASSERT_TRUE(view->ActivateColumn(c.field, 0));
        for (const Press& p : c.keys)
            QTest::sendKeyEvent(QTest::Click, Focus(), p.key, QString::fromLatin1(p.text), p.mods);
        view->CommitEdit();
        // The message percent-encodes the value, so a control character that slipped in can be
        // seen: U+007F is printed as %7F.
        EXPECT_EQ(c.field->GetText(), c.after)
            << "from " << c.before.toStdString() << ", got "
            << c.field->GetText().toUtf8().toPercentEncoding().toStdString();
    }

    // A held Enter stays with the editor (the view moves once): a comb of cells takes no line
    // break from it.
    formatted->SetText("abcd");
    ASSERT_TRUE(view->ActivateColumn(formatted, 0));
    // The last argument marks the press as an auto-repeat, which is what a held key sends. The
    // event is built by hand and sent to the focus widget for that reason, and it carries the
    // carriage return as its text.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, {}, QStringLiteral("\r"), true);
    QCoreApplication::sendEvent(Focus(), &held);
    view->CommitEdit();
    EXPECT_EQ(formatted->GetText(), "abcd");
}

TEST_F(FormFillViewTest, CtrlCInTheEditorWinsOverAMenuShortcut) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_ISingleText>(page, {100, 100, 600, 80});
    a->SetText("hodnota");
    Show();
    int menuCopies = 0;
    // The action is a local with the view as its parent. It is destroyed at the end of the test,
    // before the fixture's view, and takes itself off the parent's list; in the other order the
    // view would delete an object on the stack. The same goes for the two actions below.
    QAction copy(view.get());
    copy.setShortcut(QKeySequence::Copy);
    copy.setShortcutContext(Qt::WindowShortcut);
    QObject::connect(&copy, &QAction::triggered, [&] { ++menuCopies; });
    view->addAction(&copy);
    // The clipboard starts with a different text, so finding "hodnota" there proves that the
    // editor copied. The menu action only counts and would leave this text in place.
    QGuiApplication::clipboard()->setText("před");
    Key(Qt::Key_Tab); // entering the field selects all of it
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(menuCopies, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hodnota");
    // The form's undo and redo keys do what their menu commands do, inside an editor too.
    int undos = 0;
    int redos = 0;
    QAction undo(view.get());
    undo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QObject::connect(&undo, &QAction::triggered, [&] { ++undos; });
    view->addAction(&undo);
    QAction redo(view.get());
    redo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    QObject::connect(&redo, &QAction::triggered, [&] { ++redos; });
    view->addAction(&redo);
    // Unlike Ctrl+C, these two keys must not be claimed by the editor. It keeps the focus here,
    // and still both actions have to fire once each.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(redos, 1);
    // Without an editor the menu's shortcut works.
    view->CommitEdit();
    // Sent to the view itself, as no editor is left to take the key after the commit.
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(menuCopies, 1);
}

TEST_F(FormFillViewTest, PastedControlAndForeignCharactersAreDroppedAndALongPasteIsSafe) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_IMultiText>(page, {100, 100, 900, 300});
    Show();
    Key(Qt::Key_Tab);
    // The literal is split because a hex escape takes all hex digits that follow: "\x01b" in one
    // piece would be the single character U+001B. In the paste U+0001 and the arrow are dropped,
    // CR LF becomes one carriage return, the tab becomes four spaces, and the euro sign stays.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\x01"
                                                         "b\r\nc\td€→"));
    view->OnCommand(pw::cmd::EditPaste);
    view->CommitEdit();
    EXPECT_EQ(a->GetText(), QStringLiteral("ab\rc    d€"));

    QGuiApplication::clipboard()->setText(QString(100000, QChar('x')));
    Key(Qt::Key_Tab);
    view->OnCommand(pw::cmd::EditPaste);
    QTest::keyClicks(Focus(), "y");
    // repaint() draws at once instead of queueing the work, so the very long text is painted while
    // its editor is still open.
    view->viewport()->repaint();
    view->CommitEdit();
    // A lower bound only: the paste must arrive whole, while the test leaves open whether the "y"
    // typed after it is taken.
    EXPECT_GE(a->GetText().size(), 100000);
}

TEST_F(FormFillViewTest, CommandStatesFollowTheActiveTextField) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_ISingleText>(page, {100, 100, 600, 80});
    Add<C_ICheckBox>(page, {100, 300, 80, 80});
    Show();
    EXPECT_FALSE(Update(*view, pw::cmd::FillBold).enabled);
    EXPECT_FALSE(Update(*view, pw::cmd::EditCopy).enabled);
    EXPECT_TRUE(Update(*view, pw::toolbar::Fill).enabled);
    EXPECT_FALSE(Update(*view, pw::toolbar::Objects).enabled);
    EXPECT_EQ(Update(*view, pw::cmd::ViewFillMode).checked, true);
    EXPECT_EQ(Update(*view, pw::cmd::ViewDefinitionMode).checked, false);
    Key(Qt::Key_Tab);
    ASSERT_EQ(ActiveItem(), a);
    EXPECT_TRUE(Update(*view, pw::cmd::FillBold).enabled);
    EXPECT_EQ(Update(*view, pw::cmd::FillBold).checked, false);
    view->OnCommand(pw::cmd::FillBold);
    EXPECT_TRUE(a->GetTextParams()->IsBold());
    EXPECT_EQ(Update(*view, pw::cmd::FillBold).checked, true);
    view->OnCommand(pw::cmd::FillAlignRight);
    EXPECT_EQ(a->GetTextParams()->GetAlignment(), 2);
    EXPECT_EQ(Update(*view, pw::cmd::FillAlignRight).checked, true);
    view->SetFieldFontSize(95);
    EXPECT_EQ(a->GetTextParams()->GetSize(), 95);
    // The face changes alone: the size set just before has to remain 95.
    view->SetFieldFontFace("Arial");
    EXPECT_EQ(a->GetTextParams()->GetFace(), "Arial");
    EXPECT_EQ(a->GetTextParams()->GetSize(), 95);
    // Stands in for the colour dialog, which would wait for a user. Returning true means that a
    // colour was chosen. The chooser is set on the class, so it is taken back right after the
    // command.
    C_FormFillView::SetColorChooser([](QColor* c, QWidget*) {
        *c = QColor(255, 0, 0);
        return true;
    });
    view->OnCommand(pw::cmd::FillTextColor);
    C_FormFillView::SetColorChooser({});
    EXPECT_EQ(a->GetTextParams()->GetColor(), pw::rgb(255, 0, 0));
    // A check box is no text field.
    Key(Qt::Key_Tab);
    EXPECT_FALSE(Update(*view, pw::cmd::FillBold).enabled);
    EXPECT_FALSE(Update(*view, pw::cmd::FillFontToAllFields).enabled);
}

TEST_F(FormFillViewTest, TheCaretBlinksAndAnswersTheInputMethod) {
    C_Page* page = doc.AppendPage();
    Add<C_ISingleText>(page, {100, 100, 600, 80});
    Show();
    Key(Qt::Key_Tab);
    auto* editor = qobject_cast<C_EditorHostWidget*>(Focus());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "ab");
    const QRect caret = editor->CaretRect();
    EXPECT_FALSE(caret.isEmpty());
    EXPECT_EQ(editor->inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect(), caret);
    // The timer is looked up by its object name, so renaming it in the editor makes this test fail
    // at the assertion that follows.
    auto* timer = editor->findChild<QTimer*>("caretBlink");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    const bool before = editor->IsCaretShown();
    // The 50 ms beyond one interval give the timer room to fire. A second firing would turn the
    // caret back to its former state, so the wait must stay well short of two intervals.
    QTest::qWait(timer->interval() + 50);
    EXPECT_NE(editor->IsCaretShown(), before);
}

} // namespace

namespace {

class FillEditorsTest : public FillViewTest {};

TEST_F(FillEditorsTest, ACheckBoxTogglesByClickAndSpaceButNotByTab) {
    C_Page* page = doc.AppendPage();
    auto* box = Add<C_ICheckBox>(page, {100, 100, 100, 100});
    auto* other = Add<C_ISingleText>(page, {100, 400, 600, 80});
    // Gives the toggles below a known start, since only the final state is checked and it depends
    // on how many there were.
    box->m_bChecked = 0;
    Show();
    Click(CentreOf(box));
    ASSERT_EQ(ActiveItem(), box);
    Key(Qt::Key_Space);
    Click(CentreOf(other));
    EXPECT_EQ(box->m_bChecked, 0); // on by the click, off by the space
    // Tab wraps from the text field to the box, and the next one leaves it again. The box is
    // entered and left without a toggle, so the value has to stay 0.
    Key(Qt::Key_Tab);
    ASSERT_EQ(ActiveItem(), box);
    Key(Qt::Key_Tab);
    EXPECT_EQ(box->m_bChecked, 0);
    // Counted from 0: this click enters the box and turns it on, the click on its editor turns it
    // off, and the space turns it on again, which gives 1 at the commit.
    Click(CentreOf(box));
    // A click on the active box toggles it again.
    QWidget* editor = Focus();
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
    Key(Qt::Key_Space);
    view->CommitEdit();
    EXPECT_EQ(box->m_bChecked, 1);
}

// A choice field at a vertical place, with n choices.
struct ChoiceCase {
    int top;
    int choices;
    // True if the list should end at the editor's top edge, false if it should start right under
    // the bottom edge.
    bool above;
};

class ChoiceListTest : public FillViewTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceListTest, TheListDropsBelowOrAboveAndPicksByMouseAndEnter) {
    const ChoiceCase c = GetParam();
    C_Page* page = doc.AppendPage();
    auto* combo = Add<C_ICombo>(page, {100, c.top, 500, 80});
    for (int i = 0; i < c.choices; ++i)
        combo->AddChoice(QStringLiteral("volba %1").arg(i + 1));
    // The expected side of the list in each case goes with this window size; with another size the
    // cases have to be checked again.
    Show(QSize(500, 500));
    Click(CentreOf(combo));
    ASSERT_EQ(ActiveItem(), combo);
    C_EditorHostWidget* editor = view->GetActiveEditorWidget();
    ASSERT_NE(editor, nullptr);
    // The click drops the list.
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
    C_ChoiceListWidget* list = view->GetChoiceList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), c.choices);
    EXPECT_EQ(Focus(), list);
    // The list grows with its entries up to the height of ten rows. With rows of 20 pixels, 3
    // choices give 3 * 20 + 5 = 65, while 25 choices would give 505 and are held at 200.
    const int ih = view->GetListItemHeight();
    EXPECT_EQ(list->height(), std::min(10 * ih, c.choices * ih + 5));
    // QRect::bottom() is the last row inside the rectangle, top + height - 1. The + 1 in both
    // branches therefore means that list and editor touch without a gap or an overlap.
    if (c.above)
        EXPECT_EQ(list->geometry().bottom() + 1, editor->geometry().top());
    else
        EXPECT_EQ(list->geometry().top(), editor->geometry().bottom() + 1);
    // Typed letters change nothing; Down twice and Enter pick the second choice.
    Key(Qt::Key_X);
    // The field holds none of the choices yet, so no row is current: the first Down goes to the
    // first entry and the second Down to the second.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_EQ(view->GetChoiceList(), nullptr);
    EXPECT_EQ(Focus(), editor);
    // Space drops it again; a click on the third entry picks it.
    Key(Qt::Key_Space);
    // Picking closed the earlier list, so its pointer is stale and the new list has to be fetched.
    list = view->GetChoiceList();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    // Lets whatever the click has queued be delivered before the edit is committed.
    QCoreApplication::processEvents();
    view->CommitEdit();
    EXPECT_EQ(combo->GetText(), QStringLiteral("volba 3"));
}

TEST_F(FillEditorsTest, TheListOpensAtTheFieldsValue) {
    struct Case {
        int choices;
        int value; // 1-based; 0: a text that is none of the choices
        const char* afterDown;
    } const cases[] = {{5, 3, "volba 4"}, {25, 20, "volba 21"}, {3, 0, "volba 1"}};
    for (const Case& c : cases) {
        // Each case gets a page of its own. The pages of earlier cases stay in the document, which
        // is why the view is turned to the new one after Show.
        C_Page* page = doc.AppendPage();
        auto* combo = Add<C_ICombo>(page, {100, 100, 500, 80});
        for (int i = 0; i < c.choices; ++i)
            combo->AddChoice(QStringLiteral("volba %1").arg(i + 1));
        combo->SetText(c.value ? QStringLiteral("volba %1").arg(c.value) : QStringLiteral("jiná"));
        Show(QSize(500, 500));
        view->SetCurrentPage(page);
        Click(CentreOf(combo));
        C_EditorHostWidget* editor = view->GetActiveEditorWidget();
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
        C_ChoiceListWidget* list = view->GetChoiceList();
        ASSERT_NE(list, nullptr);
        if (c.value) {
            // Values count from 1 and rows from 0: "volba 3" is row 2, and one Down then gives
            // "volba 4".
            EXPECT_EQ(list->currentRow(), c.value - 1) << c.choices;
            ASSERT_EQ(list->selectedItems().size(), 1);
            EXPECT_EQ(list->selectedItems()[0]->text(), QStringLiteral("volba %1").arg(c.value));
            // In sight, also in a list that scrolls.
            const QRect shown = list->visualItemRect(list->item(c.value - 1));
            EXPECT_TRUE(list->viewport()->rect().contains(shown)) << c.choices;
        } else {
            EXPECT_TRUE(list->selectedItems().isEmpty());
        }
        // Without a selected row, Down goes to the first entry, so the unknown text of the third
        // case ends as "volba 1".
        Key(Qt::Key_Down);
        Key(Qt::Key_Return);
        view->CommitEdit();
        EXPECT_EQ(combo->GetText(), QString::fromUtf8(c.afterDown)) << c.choices;
    }
}

// A short list below the field, one above it, and one long enough to reach the ten-row limit. Each
// case needs at least three choices, because the test clicks the third entry.
INSTANTIATE_TEST_SUITE_P(Places, ChoiceListTest,
                         ::testing::Values(ChoiceCase{100, 3, false}, ChoiceCase{1200, 4, true},
                                           ChoiceCase{100, 25, false}));

TEST_F(FillEditorsTest, AClickElsewhereWhileTheListIsOpenEndsTheEdit) {
    C_Page* page = doc.AppendPage();
    auto* combo = Add<C_ICombo>(page, {100, 100, 500, 80});
    combo->AddChoice("jedna");
    auto* text = Add<C_ISingleText>(page, {100, 900, 500, 80});
    Show();
    Click(CentreOf(combo));
    Key(Qt::Key_Space);
    ASSERT_NE(view->GetChoiceList(), nullptr);
    Click(At({900, 1300})); // empty paper
    QCoreApplication::processEvents();
    EXPECT_EQ(view->GetChoiceList(), nullptr);
    EXPECT_EQ(view->GetActiveField(), nullptr);
    Click(CentreOf(combo));
    Key(Qt::Key_Space);
    // One click has to do everything: close the list, end the edit of the combo and enter the text
    // field.
    Click(CentreOf(text));
    QCoreApplication::processEvents();
    EXPECT_EQ(ActiveItem(), text);
    EXPECT_EQ(view->GetChoiceList(), nullptr);
}

TEST_F(FillEditorsTest, AFormattedFieldKeepsItsMask) {
    C_Page* page = doc.AppendPage();
    auto* f = Add<C_IFormatedText>(page, {100, 100, 800, 100});
    f->SetCells(2, 4);
    Show();
    Key(Qt::Key_Tab);
    ASSERT_EQ(ActiveItem(), f);
    Type(Focus(), "12345");
    view->CommitEdit();
    // Four cells take four characters; the fifth is refused.
    EXPECT_EQ(f->GetText().trimmed(), "1234");
}

TEST_F(FillEditorsTest, AnEditorThatIsDestroyedInsideItsOwnHandlerIsReleasedLater) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_ISingleText>(page, {100, 100, 500, 80});
    Show();
    Key(Qt::Key_Tab);
    // A QPointer turns null when its widget is deleted, so it can tell a hidden widget from a
    // destroyed one; a plain pointer would dangle.
    QPointer<C_EditorHostWidget> widget = view->GetActiveEditorWidget();
    ASSERT_TRUE(widget);
    // The editors go with the field array, as when a key takes the page away.
    view->EndFieldEditing();
    EXPECT_TRUE(widget); // still there: it may be inside its handler
    EXPECT_FALSE(widget->isVisible());
    // The widget outlives its editor for a while. Code in the widget that runs on after the edit
    // has ended must expect null here.
    EXPECT_EQ(widget->GetEditor(), nullptr);
    // Deferred deletion normally waits until control returns to the event loop, which does not
    // happen within a test. Asking for this event type carries it out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(widget);
    (void)a;
}

} // namespace

namespace {

class DamagedFormTest : public FillViewTest {};

TEST_F(DamagedFormTest, FieldsOfADamagedFormNeverCrashTheView) {
    C_Page* page = doc.AppendPage();
    auto* far = Add<C_ISingleText>(page, {100, 300, 600, 80});
    auto* tiny = Add<C_IMultiText>(page, {100, 500, 5, 5});
    auto* noFont = Add<C_ISingleText>(page, {100, 700, 600, 80});
    // Neither 65535 nor -7 is a place among three fields, so the view must not use an order as an
    // index without checking its range.
    far->SetOrder(65535);
    tiny->SetOrder(-7);
    FONT_PARAMS p = *noFont->GetTextParams();
    // No face and size 0, with which the editor still has to open, take text and paint.
    p.SetFaceAndSize(QString(), 0);
    noFont->SetTextParams(p);
    Show();
    // Twice as many presses as there are fields. Which field is active is not checked; the point
    // is that moving, typing and painting get through with every one of these settings.
    for (int i = 0; i < 6; ++i) {
        Key(Qt::Key_Tab);
        // A damaged field need not give a focus widget, so there may be nothing to type into.
        if (QWidget* w = Focus())
            Type(w, QStringLiteral("ab\x01č"));
        view->viewport()->repaint();
    }
    view->SetZoom(250);
    Click(CentreOf(tiny));
    view->CommitEdit();
    // Of the typed "ab\x01č", U+0001 must not reach a value: characters below U+0020 are barred,
    // except the carriage return that stands for a line break.
    for (C_ITextColumn* f : {static_cast<C_ITextColumn*>(far), static_cast<C_ITextColumn*>(noFont)})
        for (QChar c : f->GetText())
            EXPECT_TRUE(c.unicode() >= 0x20 || c == QChar(13));
}

} // namespace

namespace {

class FillScrollTest : public FillViewTest {};

TEST_F(FillScrollTest, EditorAndListScrollWithThePage) {
    C_Page* page = doc.AppendPage();
    auto* combo = Add<C_ICombo>(page, {100, 300, 500, 80});
    combo->AddChoice("a");
    Show(QSize(400, 300));
    Click(CentreOf(combo));
    C_EditorHostWidget* editor = view->GetActiveEditorWidget();
    ASSERT_NE(editor, nullptr);
    // Scrolling moves the existing editor, where a zoom replaces it, so the pointer taken before
    // stays in use. The list opened afterwards has to follow the editor's new position.
    view->OnScrollBy(QSize(0, 30));
    EXPECT_EQ(editor->geometry(), pw::normalizedRect(view->DocToClientRect(combo->GetRect())));
    Key(Qt::Key_Space);
    ASSERT_NE(view->GetChoiceList(), nullptr);
    EXPECT_EQ(view->GetChoiceList()->geometry().top(), editor->geometry().bottom() + 1);
}

} // namespace

namespace {

class FillStructureTest : public FillViewTest {};

TEST_F(FillStructureTest, AFieldTakenOffThePageLeavesTheArrayAndTurningPagesMarksNothing) {
    C_Page* page = doc.AppendPage();
    auto* a = Add<C_ISingleText>(page, {100, 100, 500, 80});
    auto* b = Add<C_ISingleText>(page, {100, 300, 500, 80});
    doc.AppendPage();
    Show();
    // Building the page may have marked the document, so the flag is cleared first. Paging and
    // zooming with no field active must leave it so, whereas the click below, which activates a
    // field, would set it.
    doc.SetModifiedFlag(false);
    view->OnCommand(pw::cmd::PageNext);
    view->OnCommand(pw::cmd::PagePrevious);
    view->SetZoom(150);
    EXPECT_FALSE(doc.IsModified());
    Click(CentreOf(b));
    ASSERT_EQ(ActiveItem(), b);
    QTest::keyClicks(Focus(), "typed");
    // Taken off while it is typed into (an undo, a removal of duplicates): the view lets it go.
    std::unique_ptr<C_Item> removed = page->RemoveItem(b);
    ASSERT_TRUE(removed);
    EXPECT_EQ(view->GetActiveField(), nullptr);
    EXPECT_EQ(view->GetFieldArray(), (std::vector<C_ItemColumn*>{a}));
    Key(Qt::Key_Tab);
    EXPECT_EQ(ActiveItem(), a);
    // With one field left, the step forwards wraps onto the field itself, so A stays active.
    Key(Qt::Key_Tab);
    EXPECT_EQ(ActiveItem(), a);
    view->viewport()->repaint();
}

} // namespace
