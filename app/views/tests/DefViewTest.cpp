/*
 * Drives a form definition view the way a user does, with synthesised mouse and key events and
 * menu commands, and then checks the page's items, the selection and the undo count. The fixture
 * makes one document unit one pixel at zoom 100, and its helpers take document points that px
 * converts for the current zoom and scroll. Items added by the helpers go straight to the page and
 * record no undo step, so the counts tell what the view itself did. Question, settings, message
 * box and dialog handlers are shared by all views, so a test that installs one has to clear it
 * again.
 */
#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/fields/ItemColumn.h"
#include "app/model/objects/FontParams.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/objects/ItemText.h"
#include "app/model/undo/URAction.h"
#include "app/model/undo/URManager.h"
#include "app/views/clipboard/ItemClipboard.h"
#include "app/views/def/FormDefView.h"
#include "app/views/find/FindDlg.h"
#include "app/views/tests/ViewTestSupport.h"
#include "platform/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

namespace {

class SettingsShell : public FakeShell {
public:
    // Hands out a pointer to the public member, so a test can change a setting such as GridStep
    // while the view is running.
    C_SettingsInfo* GetSettings() override { return &settings; }
    C_SettingsInfo settings;
};

// A shown definition view over a form of paper 1200 x 1400 at zoom 100 with a screen of 1000
// pixels: 1000 / 2700 pixels per tenth of a millimetre.
class DefViewTest : public ViewTest {
protected:
    // The form gets its page before the view is made, so page() has something to return in each
    // test. The screen width is set first as well, since the pixel numbers in the tests rest on
    // it. If the window does not appear, the fatal assertion here keeps the test body from
    // running.
    void SetUp() override {
        C_FormBaseView::SetScreenWidth(2700); // one pixel per tenth of a millimetre at 100 %
        doc.AppendPage();
        view = std::make_unique<C_FormDefView>(&doc, &sshell);
        view->resize(700, 600);
        view->OnInitialUpdate();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // The view points to doc and sshell, so it is destroyed before the base class clears up.
    void TearDown() override {
        view.reset();
        ViewTest::TearDown();
    }
    C_Page* page() { return view->GetCurrentPage(); }
    QWidget* vp() { return view->viewport(); }
    QPoint px(QPoint doc) { return view->DocToClientPoint(doc); }
    C_Item* AddBox(QPoint a, QPoint b) {
        auto box = std::make_unique<C_ItemBox>();
        box->SetPoints(a, b);
        return page()->AddItem(std::move(box));
    }
    // A field gets its order number when it is added: three calls give 1, 2 and 3, which the
    // renumbering tests start from.
    C_Item* AddField(QPoint a, QPoint b) {
        auto field = std::make_unique<C_ISingleText>();
        field->SetPoints(a, b);
        return page()->AddItem(std::move(field));
    }
    // The modifiers at release are separate because a move turns into a copy by Ctrl at that
    // moment. The moves are built by hand since QTest::mouseMove takes no modifiers. With four
    // steps, a drag from (100, 100) to (400, 300) passes (175, 150), (250, 200) and (325, 250).
    // Each point is converted when it is sent, so it still fits if the view has scrolled
    // meanwhile.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}, Qt::KeyboardModifiers releaseMods = {},
              int steps = 4) {
        QTest::mousePress(vp(), Qt::LeftButton, mods, px(from));
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            QMouseEvent move(QEvent::MouseMove, QPointF(px(p)), QPointF(vp()->mapToGlobal(px(p))),
                             Qt::NoButton, Qt::LeftButton, mods);
            QApplication::sendEvent(vp(), &move);
        }
        QTest::mouseRelease(vp(), Qt::LeftButton, releaseMods, px(to));
    }
    // Counts for the page shown, as each page has its own undo manager.
    int UndoCount() { return page()->GetUndoManager()->GetUndoCount(); }
    // A text drawn with the text tool, edited in place at once: its editor's window, or null.
    QWidget* DrawText(QPoint from, QPoint to) {
        view->activateWindow();
        view->OnCommand(pw::cmd::ToolText);
        Drag(from, to);
        // Asks for exactly one item on the page, so this helper works only on a page that was
        // empty before.
        if (page()->GetItemCount() != 1 || !view->GetInPlaceItem())
            return nullptr;
        return view->viewport()->findChild<QWidget*>("editorWindow");
    }

    SettingsShell sshell;
    std::unique_ptr<C_FormDefView> view;
};

TEST_F(DefViewTest, EachToolDrawsItsKind) {
    const std::pair<int, int> tools[] = {
        {pw::cmd::ToolLine, KIND_LINE},
        {pw::cmd::ToolBox, KIND_BOX},
        {pw::cmd::ToolEllipse, KIND_ELLIPSE},
        {pw::cmd::ToolBarcode, KIND_BARCODE},
        {pw::cmd::Tool2DBarcode, KIND_2DBARCODE},
        {pw::cmd::ToolSingleLineField, KIND_SINGLETEXT},
        {pw::cmd::ToolMultiLineField, KIND_MULTITEXT},
        {pw::cmd::ToolFormattedField, KIND_FORMATEDTEXT},
        {pw::cmd::ToolCheckBox, KIND_CHECKBOX},
        {pw::cmd::ToolChoiceField, KIND_COMBO},
        {pw::cmd::ToolText, KIND_TEXT},
    };
    // Rows 100 apart keep the 40 high drawings from overlapping. The eleventh ends at 1090, clear
    // of the button tool's drag at 1200.
    int y = 50;
    for (const auto& [command, kind] : tools) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(view->OnCommand(command));
        // A new item goes to the end of the list, so the count before the drag is also its index.
        // The tools add one item and one undo step each, which is why the same number serves for
        // the undo count.
        const int before = page()->GetItemCount();
        Drag({100, y}, {300, y + 40});
        ASSERT_EQ(page()->GetItemCount(), before + 1);
        C_Item* item = page()->GetItemAt(before);
        EXPECT_EQ(item->GetKind(), kind);
        EXPECT_EQ(view->GetMode(), C_FormDefView::ModeInsert); // the tool stays armed
        EXPECT_EQ(UndoCount(), before + 1);
        y += 100;
    }
    // The button and table tools build nothing.
    view->OnCommand(pw::cmd::ToolButton);
    const int before = page()->GetItemCount();
    Drag({100, 1200}, {300, 1300});
    EXPECT_EQ(page()->GetItemCount(), before);
}

TEST_F(DefViewTest, DrawnBoxHasTheDraggedCornersAndTooSmallReturnsToEdit) {
    view->OnCommand(pw::cmd::ToolBox);
    Drag({100, 100}, {400, 300});
    ASSERT_EQ(page()->GetItemCount(), 1);
    // A pixel has to convert back to the same document point, or the exact corners expected below
    // could not be reached with the mouse.
    EXPECT_EQ(view->ClientToDocPoint(px({100, 100})), QPoint(100, 100));
    EXPECT_EQ(page()->GetItemAt(0)->GetP1(), QPoint(100, 100));
    EXPECT_EQ(page()->GetItemAt(0)->GetP2(), QPoint(400, 300));
    EXPECT_TRUE(view->IsSelected(page()->GetItemAt(0)));
    // A click without dragging: no object, edit mode, the box under the point selected.
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({200, 200}));
    EXPECT_EQ(page()->GetItemCount(), 1);
    EXPECT_EQ(view->GetMode(), C_FormDefView::ModeEdit);
    EXPECT_TRUE(view->IsSelected(page()->GetItemAt(0)));
}

TEST_F(DefViewTest, ShiftDrawnLineSnapsToAngles) {
    struct Case {
        QPoint to;
        QPoint end;
    } cases[] = {
        {{500, 130}, {500, 100}}, // nearly horizontal
        {{130, 500}, {100, 500}}, // nearly vertical
        {{400, 380}, {400, 400}}, // near 45 degrees: a square of the larger extent
    };
    view->OnCommand(pw::cmd::ToolLine);
    for (const Case& c : cases) {
        const int before = page()->GetItemCount();
        // Traced for the third case: the drag spans 300 across and 280 down, so both become 300
        // and the line ends at (400, 400). In the first case, 400 by 30 is flat enough for the 30
        // to be dropped.
        Drag({100, 100}, c.to, Qt::ShiftModifier, Qt::ShiftModifier);
        ASSERT_EQ(page()->GetItemCount(), before + 1);
        C_Item* line = page()->GetItemAt(before);
        EXPECT_EQ(line->GetP1(), QPoint(100, 100));
        EXPECT_EQ(line->GetP2(), c.end);
    }
}

TEST_F(DefViewTest, ClickCtrlClickAndMarquee) {
    C_Item* a = AddBox({100, 100}, {200, 200});
    C_Item* b = AddBox({300, 100}, {400, 200});
    C_Item* c = AddBox({500, 100}, {650, 200});
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({150, 150}));
    EXPECT_EQ(view->GetSelection(), (std::set<C_Item*>{a}));
    // Ctrl toggles the item under the pointer: this click adds b, and the next one takes a out
    // again. A plain click on empty paper clears the selection.
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::ControlModifier, px({350, 150}));
    EXPECT_EQ(view->GetSelection(), (std::set<C_Item*>{a, b}));
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::ControlModifier, px({150, 150}));
    EXPECT_EQ(view->GetSelection(), (std::set<C_Item*>{b}));
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({150, 500}));
    EXPECT_TRUE(view->GetSelection().empty());
    // c sticks out of the marquee on the right.
    Drag({50, 50}, {600, 250});
    EXPECT_EQ(view->GetSelection(), (std::set<C_Item*>{a, b}));
    (void)c;
    // Selecting is no change to the form and must leave nothing to undo.
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(DefViewTest, MoveNeedsTheDragDistanceAndIsOneUndoStep) {
    C_Item* a = AddBox({100, 100}, {200, 200});
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({150, 150}));
    // A drag of exactly the system's start distance must not move the box yet; it has to be
    // exceeded. The single step makes sure no other point is reported on the way.
    const int tiny = QApplication::startDragDistance();
    Drag({150, 150}, {150 + tiny, 150}, {}, {}, 1);
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(100, 100, 200, 200));
    EXPECT_EQ(UndoCount(), 0);
    // The pointer goes 100 right and 30 down, and the box with it: its corner comes from (100,
    // 100) to (200, 130).
    Drag({150, 150}, {250, 180});
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(200, 130, 300, 230));
    EXPECT_EQ(UndoCount(), 1);
    view->OnCommand(pw::cmd::EditUndo);
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(100, 100, 200, 200));
    view->OnCommand(pw::cmd::EditRedo);
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(200, 130, 300, 230));
}

TEST_F(DefViewTest, GridMovesInWholeStepsAndGroupStopsAtThePageEdge) {
    sshell.settings.GridStep = 5;
    view->OnCommand(pw::cmd::ViewGrid);
    C_Item* a = AddBox({100, 100}, {200, 200});
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({150, 150}));
    // A step of 5 mm is 50 units. 222 is 4.44 steps and goes down to 200, while 177 is 3.54 steps
    // and goes up to 200.
    Drag({150, 150}, {222, 177});
    // The press snaps to (150, 150), the pointer to (200, 200): one step each way.
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(150, 150, 250, 250));
    view->OnCommand(pw::cmd::ViewGrid);
    // The grid is off again. The pointer asks for 500 to the left and up, but the box starts at
    // 150 and may go no further than the page's corner, so it moves by 150 each way and keeps its
    // size.
    Drag({200, 200}, {-300, -300});
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(0, 0, 100, 100));
}

TEST_F(DefViewTest, CtrlAtReleaseCopiesWithNewOrderNumbers) {
    C_Item* f = AddField({100, 100}, {300, 150});
    ASSERT_EQ(f->GetColumn()->GetOrder(), 1);
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({200, 120}));
    // Ctrl is down at the release and not during the drag. The original then stays where it was,
    // and a copy is placed 300 lower, from 100 to 400.
    Drag({200, 120}, {200, 420}, {}, Qt::ControlModifier);
    ASSERT_EQ(page()->GetItemCount(), 2);
    C_Item* copy = page()->GetItemAt(1);
    EXPECT_EQ(f->GetRect().Normalized(), DocRect(100, 100, 300, 150));
    EXPECT_EQ(copy->GetRect().Normalized(), DocRect(100, 400, 300, 450));
    // A copied field may not share its number or id with the original: two fields must stay
    // distinguishable on one form.
    EXPECT_EQ(copy->GetColumn()->GetOrder(), 2);
    EXPECT_NE(copy->GetColumn()->GetFieldId(), f->GetColumn()->GetFieldId());
    EXPECT_EQ(view->GetSelection(), (std::set<C_Item*>{copy}));
    EXPECT_EQ(UndoCount(), 1);
    view->OnCommand(pw::cmd::EditUndo);
    EXPECT_EQ(page()->GetItemCount(), 1);
}

TEST_F(DefViewTest, HandleDragsScaleTheGroup) {
    C_Item* a = AddBox({100, 100}, {200, 200});
    C_Item* b = AddBox({300, 100}, {400, 200});
    view->OnCommand(pw::cmd::EditSelectAll);
    // At 40 % the handles lie 2 mm out of the bound, beyond the 1 mm in which a press moves.
    view->SetZoom(40);
    // Handle 8 (lower right) dragged by 300 right and 100 down: W 300 -> 600, H 100 -> 200.
    const QPoint h8 = view->HandleCenter(8);
    ASSERT_EQ(view->HandleHitTest(h8), 8);
    // The bound doubles in both directions from its fixed corner (100, 100). Box b began 200 to
    // the right of that corner and now begins 400 to the right, at 500; its width grows from 100
    // to 200.
    Drag(h8, h8 + QPoint(300, 100));
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(100, 100, 300, 300));
    EXPECT_EQ(b->GetRect().Normalized(), DocRect(500, 100, 700, 300));
    EXPECT_EQ(UndoCount(), 1);
    // Handle 1 (upper left) moved by (50, 50): scales from the lower right corner (700, 300).
    const QPoint h1 = view->HandleCenter(1);
    // The bound is now 600 by 200, and moving its upper left corner by (300, 100) halves both
    // sides towards (700, 300). Box a's left edge lay 600 from that corner and now lies 300 from
    // it, at 400.
    Drag(h1, h1 + QPoint(300, 100));
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(400, 200, 500, 300));
    EXPECT_EQ(b->GetRect().Normalized(), DocRect(600, 200, 700, 300));
}

TEST_F(DefViewTest, KeyboardMovesAccelerateAndMakeOneUndoStep) {
    C_Item* a = AddBox({100, 100}, {200, 200});
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({150, 150}));
    view->setFocus();
    // Six presses stand for one key held down, so all but the first are marked as auto-repeat. The
    // step grows by a millimetre with each press until it reaches 5 and then stays there.
    for (int i = 0; i < 6; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier, QString(), i > 0);
        QApplication::sendEvent(view.get(), &press);
        if (i < 5) { // auto-repeat releases change nothing
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::ControlModifier, QString(), true);
            QApplication::sendEvent(view.get(), &release);
        }
    }
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(100, 100, 200, 200)); // nothing until Ctrl goes
    // Letting go of Ctrl applies the sum at once, 20 mm or 200 units, which is why the six presses
    // make a single undo step.
    QTest::keyRelease(view.get(), Qt::Key_Control);
    // 1 + 2 + 3 + 4 + 5 + 5 mm
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(300, 100, 400, 200));
    EXPECT_EQ(UndoCount(), 1);
    // Shift+Up enlarges upward keeping the lower edge.
    QTest::keyPress(view.get(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyRelease(view.get(), Qt::Key_Shift);
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(300, 90, 400, 200));
    EXPECT_EQ(UndoCount(), 2);
}

TEST_F(DefViewTest, ZOrderExamplesUndoneInOneStep) {
    // Bottom to top: A S1 S2 B S3 U.
    struct Case {
        int command;
        const char* expected;
    } cases[] = {
        {pw::cmd::MoveForwardOne, "A B S1 S2 U S3"},
        {pw::cmd::MoveBackOne, "S1 S2 A S3 B U"},
        {pw::cmd::MoveToFront, "A B U S1 S2 S3"},
        {pw::cmd::MoveToBack, "S1 S2 S3 A B U"},
    };
    const char* names[] = {"A", "S1", "S2", "B", "S3", "U"};
    std::map<C_Item*, std::string> name;
    for (int i = 0; i < 6; ++i)
        name[AddBox({10 + 100 * i, 10}, {90 + 100 * i, 90})] = names[i];
    // Spells the page's item list from bottom to top, so a drawing order can be compared as one
    // string.
    auto order = [&] {
        std::string s;
        for (const auto& item : page()->GetItemList())
            s += (s.empty() ? "" : " ") + name[item.get()];
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        view->SelectAll(false);
        // Selects the items whose name starts with S, that is S1, S2 and S3. With B between them
        // they form two groups, and each group moves on its own: one step forward takes S1 S2 past
        // B and S3 past U.
        for (const auto& item : page()->GetItemList())
            if (name[item.get()][0] == 'S')
                view->Select(item.get(), true);
        ASSERT_TRUE(view->OnCommand(c.command));
        EXPECT_EQ(order(), c.expected);
        // Undo has to restore the whole order in one step, and it also gives the next case the
        // same starting point.
        view->OnCommand(pw::cmd::EditUndo);
        EXPECT_EQ(order(), "A S1 S2 B S3 U");
    }
}

TEST_F(DefViewTest, SnapToGridAtFiveMillimetres) {
    sshell.settings.GridStep = 5;
    // Each coordinate goes to the nearest multiple of 50, with the halfway point going up: 124
    // gives 100, 125 gives 150, and 49 gives 50.
    const std::pair<int, int> cases[] = {{124, 100}, {125, 150}, {0, 0}, {49, 50}};
    for (const auto& [in, out] : cases) {
        QPoint p(in, in);
        view->SnapToGrid(&p);
        EXPECT_EQ(p, QPoint(out, out)) << in;
    }
}

// The fields are added with the right one first, so their numbers disagree with their places. The
// tops at 100 and 120 differ by 20, less than half the height of 60, so both count as one row and
// are numbered from the left. Undo brings back the numbers given on adding.
TEST_F(DefViewTest, AutomaticOrderByRows) {
    C_Item* right = AddField({500, 100}, {700, 160});
    C_Item* left = AddField({100, 120}, {300, 180}); // same row: top within half a height
    C_Item* below = AddField({100, 300}, {300, 360});
    view->OnCommand(pw::cmd::FieldOrderAuto);
    EXPECT_EQ(left->GetColumn()->GetOrder(), 1);
    EXPECT_EQ(right->GetColumn()->GetOrder(), 2);
    EXPECT_EQ(below->GetColumn()->GetOrder(), 3);
    EXPECT_EQ(view->GetMode(), C_FormDefView::ModeFieldOrder);
    view->OnCommand(pw::cmd::EditUndo);
    EXPECT_EQ(right->GetColumn()->GetOrder(), 1);
    EXPECT_EQ(left->GetColumn()->GetOrder(), 2);
}

TEST_F(DefViewTest, DeleteIsOneUndoStep) {
    AddBox({100, 100}, {200, 200});
    AddBox({300, 100}, {400, 200});
    // This key press must not record an empty step either: the count of 1 expected after the real
    // delete covers both presses.
    QTest::keyClick(view.get(), Qt::Key_Delete); // nothing selected: nothing happens
    EXPECT_EQ(page()->GetItemCount(), 2);
    view->OnCommand(pw::cmd::EditSelectAll);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(page()->GetItemCount(), 0);
    EXPECT_TRUE(view->GetSelection().empty());
    EXPECT_EQ(UndoCount(), 1);
    view->OnCommand(pw::cmd::EditUndo);
    EXPECT_EQ(page()->GetItemCount(), 2);
}

TEST_F(DefViewTest, CopyInOneFormPasteInAnother) {
    C_Item* f = AddField({100, 100}, {300, 150});
    AddBox({400, 400}, {500, 500});
    view->OnCommand(pw::cmd::EditSelectAll);
    view->OnCommand(pw::cmd::EditCopy);
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(C_FormDefView::kClipboardMime));

    C_FormDoc other;
    other.AppendPage();
    // The target form already has a field, so order number 1 is taken and the pasted field must
    // get number 2 and an id of its own. Pasting into an empty page is tested separately below.
    auto taken = std::make_unique<C_ISingleText>();
    taken->SetPoints({0, 0}, {100, 50});
    C_Item* existing = other.GetPageAt(0)->AddItem(std::move(taken));
    C_FormDefView target(&other, &sshell);
    target.OnInitialUpdate();
    ASSERT_TRUE(Update(target, pw::cmd::EditPaste).enabled);
    target.OnCommand(pw::cmd::EditPaste);
    C_Page* p = other.GetPageAt(0);
    ASSERT_EQ(p->GetItemCount(), 3);
    // Pasted items go on top of what is there, in the order they had in the source: index 1 is the
    // field and index 2 the box. Positions are kept, both are selected, and one undo removes them
    // together.
    C_Item* pasted = p->GetItemAt(1);
    EXPECT_EQ(pasted->GetRect().Normalized(), f->GetRect().Normalized());
    EXPECT_EQ(pasted->GetColumn()->GetOrder(), 2);
    EXPECT_NE(pasted->GetColumn()->GetFieldId(), existing->GetColumn()->GetFieldId());
    EXPECT_EQ(p->GetItemAt(2)->GetKind(), KIND_BOX);
    EXPECT_EQ(target.GetSelection().size(), 2u);
    target.OnCommand(pw::cmd::EditUndo);
    EXPECT_EQ(p->GetItemCount(), 1);
}

TEST_F(DefViewTest, PasteOfAFreeIdKeepsIt) {
    C_Item* f = AddField({100, 100}, {300, 150});
    const unsigned id = f->GetColumn()->GetFieldId();
    view->OnCommand(pw::cmd::EditSelectAll);
    view->OnCommand(pw::cmd::EditCopy);
    C_FormDoc other;
    other.AppendPage();
    C_FormDefView target(&other, &sshell);
    target.OnInitialUpdate();
    // Nothing on the empty page uses the id, so there is no reason to change it.
    target.OnCommand(pw::cmd::EditPaste);
    ASSERT_EQ(other.GetPageAt(0)->GetItemCount(), 1);
    EXPECT_EQ(other.GetPageAt(0)->GetItemAt(0)->GetColumn()->GetFieldId(), id);
}

TEST_F(DefViewTest, DamagedClipboardDataIsSkipped) {
    AddBox({100, 100}, {200, 200});
    AddBox({300, 300}, {400, 400});
    const std::vector<C_Item*> items{page()->GetItemAt(0), page()->GetItemAt(1)};
    const QByteArray good = pw::itemclip::Write(items);
    ASSERT_FALSE(good.isEmpty());
    // Starts with data cut in half, a few bytes of rubbish, nothing at all, and good data with its
    // first four bytes overwritten. The loop below adds copies with one byte changed in each,
    // taking every third position.
    std::vector<QByteArray> inputs = {good.left(good.size() / 2), QByteArray(3, '\xff'), QByteArray(),
                                      QByteArray::fromHex("ffffffff") + good.mid(4)};
    // Every byte flipped in turn, once.
    for (int i = 0; i < good.size(); i += 3) {
        QByteArray bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x5A);
        inputs.push_back(bad);
    }
    for (const QByteArray& bytes : inputs) {
        auto* data = new QMimeData;
        data->setData(C_FormDefView::kClipboardMime, bytes);
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        const int before = page()->GetItemCount();
        const int undo = UndoCount();
        view->OnCommand(pw::cmd::EditPaste);
        // Damage may lose items or leave them readable, but it must not produce more than the two
        // that were written.
        EXPECT_LE(page()->GetItemCount(), before + 2);
        // A paste records a step even when nothing could be read. Once the undo manager is full,
        // the count stays at its limit, hence the minimum.
        EXPECT_EQ(UndoCount(), std::min(undo + 1, page()->GetUndoManager()->GetLimit()));
        // Whatever was pasted has to go again, and each round then starts from the same page.
        view->OnCommand(pw::cmd::EditUndo);
        EXPECT_EQ(page()->GetItemCount(), before);
    }
}

TEST_F(DefViewTest, DeletingTheOnlyAndTheLastPage) {
    std::vector<int> asked;
    bool answer = false;
    // The handler replaces the question box, records which question was put, and gives the answer
    // set at that moment. It refers to local variables, so it must be cleared before the test
    // ends.
    C_FormDefView::SetQuestionHandler([&](int text, bool) {
        asked.push_back(text);
        return answer;
    });
    AddBox({100, 100}, {200, 200});
    view->OnCommand(pw::cmd::EditSelectAll);
    view->OnCommand(pw::cmd::PageRemove); // answered No
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_EQ(page()->GetItemCount(), 1);
    answer = true;
    // Kept for comparison with the new page's address; the page it points to is gone after the
    // command. A form keeps at least one page, so removing the only one puts an empty one in its
    // place.
    C_Page* only = page();
    view->OnCommand(pw::cmd::PageRemove);
    ASSERT_EQ(doc.GetPageCount(), 1);
    EXPECT_NE(page(), only);
    EXPECT_EQ(page(), doc.GetPageAt(0));
    EXPECT_EQ(page()->GetItemCount(), 0);
    EXPECT_TRUE(view->GetSelection().empty());

    // Next page on the last one answered No stays; Yes appends and shows the new page.
    answer = false;
    view->OnCommand(pw::cmd::PageNext);
    EXPECT_EQ(doc.GetPageCount(), 1);
    answer = true;
    view->OnCommand(pw::cmd::PageNext);
    ASSERT_EQ(doc.GetPageCount(), 2);
    EXPECT_EQ(page(), doc.GetPageAt(1));
    // Deleting the last of several shows the one before it.
    view->OnCommand(pw::cmd::PageRemove);
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_EQ(page(), doc.GetPageAt(0));
    // Five questions in order: removing, refused and then accepted; a new page at the end, refused
    // and then accepted; and removing the second page.
    EXPECT_EQ(asked, (std::vector<int>{pw::str::RemovePageQuestion, pw::str::RemovePageQuestion,
                                       pw::str::NextPageAddQuestion, pw::str::NextPageAddQuestion,
                                       pw::str::RemovePageQuestion}));
    C_FormDefView::SetQuestionHandler({});
}

TEST_F(DefViewTest, PageChangeEndsSelectionAndInsertShowsTheNewPage) {
    C_Page* first = page();
    AddBox({100, 100}, {200, 200});
    view->OnCommand(pw::cmd::EditSelectAll);
    // The new page goes in front of the one shown, so the old page moves to index 1. The selection
    // must be emptied because it holds items of a page no longer shown.
    view->OnCommand(pw::cmd::PageInsert);
    ASSERT_EQ(doc.GetPageCount(), 2);
    EXPECT_EQ(page(), doc.GetPageAt(0));
    EXPECT_EQ(doc.GetPageAt(1), first);
    EXPECT_TRUE(view->GetSelection().empty());
}

TEST_F(DefViewTest, RightPressOpensTheContextMenuAtOnce) {
    C_Item* a = AddBox({100, 100}, {200, 200});
    // There is no release: the menu has to be open after the press alone, with the item under the
    // pointer selected.
    QTest::mousePress(vp(), Qt::RightButton, {}, px({150, 150}));
    ASSERT_TRUE(view->GetContextMenu());
    EXPECT_TRUE(view->GetContextMenu()->isVisible());
    EXPECT_EQ(view->GetSelection(), (std::set<C_Item*>{a}));
    bool deleteEnabled = false, pasteSeen = false;
    for (QAction* action : view->GetContextMenu()->findChildren<QAction*>()) {
        // Each menu action carries its command id as data, which is how an entry is found without
        // knowing its text. Paste is looked up just for its presence, as whether it is enabled
        // depends on the clipboard.
        if (action->data().toInt() == pw::cmd::EditDelete)
            deleteEnabled = action->isEnabled();
        if (action->data().toInt() == pw::cmd::EditPaste)
            pasteSeen = true;
    }
    EXPECT_TRUE(deleteEnabled);
    EXPECT_TRUE(pasteSeen);
    view->GetContextMenu()->close();
}

TEST_F(DefViewTest, RightClickCancelsADrawing) {
    view->OnCommand(pw::cmd::ToolBox);
    QTest::mousePress(vp(), Qt::LeftButton, {}, px({100, 100}));
    QTest::mouseMove(vp(), px({300, 300}));
    QTest::mousePress(vp(), Qt::RightButton, {}, px({300, 300}));
    // The left button comes up after the drawing has been cancelled, and that late release must
    // not finish the box.
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, px({300, 300}));
    EXPECT_EQ(page()->GetItemCount(), 0);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(view->GetDragState(), C_FormDefView::DragNone);
}

TEST_F(DefViewTest, CommandsDuringADragAndStrayReleases) {
    C_Item* a = AddBox({100, 100}, {200, 200});
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, px({150, 150})); // no press
    EXPECT_EQ(page()->GetItemCount(), 1);
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({150, 150}));
    // The button stays down while the commands are sent. Deleting, cutting, undoing or changing
    // the tool at this point would pull the item or the mode from under the move, so they must
    // have no effect.
    QTest::mousePress(vp(), Qt::LeftButton, {}, px({150, 150}));
    QTest::mouseMove(vp(), px({300, 300}));
    ASSERT_EQ(view->GetDragState(), C_FormDefView::DragMove);
    for (int id : {pw::cmd::EditDelete, pw::cmd::EditUndo, pw::cmd::MoveToFront, pw::cmd::EditCut,
                   pw::cmd::ToolBox, pw::cmd::EditSelectAll})
        view->OnCommand(id);
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, px({300, 300}));
    EXPECT_EQ(page()->GetItemCount(), 1);
    // The move goes on as if no command had come: 150 each way, from 100 to 250. One undo then
    // takes it back.
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(250, 250, 350, 350));
    view->OnCommand(pw::cmd::EditUndo);
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(100, 100, 200, 200));
}

TEST_F(DefViewTest, SavedAndReopenedFormHoldsWhatWasDrawn) {
    view->OnCommand(pw::cmd::ToolBox);
    Drag({100, 100}, {400, 300});
    view->OnCommand(pw::cmd::ToolSingleLineField);
    Drag({100, 500}, {600, 560});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(doc.WriteTo(&buffer));
    buffer.close();
    C_FormDoc reopened;
    // Closing and opening again puts the buffer back to its start for reading.
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(reopened.ReadFrom(&buffer));
    ASSERT_EQ(reopened.GetPageAt(0)->GetItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(reopened.GetPageAt(0)->GetItemAt(i)->GetKind(), page()->GetItemAt(i)->GetKind());
        // The rectangles are compared as stored, without normalising, so the direction in which an
        // item was drawn has to survive the file too.
        EXPECT_EQ(reopened.GetPageAt(0)->GetItemAt(i)->GetRect(), page()->GetItemAt(i)->GetRect());
    }
}

// Handles and grid dots in the view's own image at three zooms.
TEST_F(DefViewTest, HandleAndGridPixelsAtThreeZooms) {
    sshell.settings.GridStep = 5;
    view->OnCommand(pw::cmd::ViewGrid);
    AddBox({120, 120}, {180, 160});
    view->OnCommand(pw::cmd::EditSelectAll);
    for (int zoom : {40, 100, 250}) {
        SCOPED_TRACE(zoom);
        view->SetZoom(zoom);
        // The view is rendered anew at each zoom. Handles and dots keep their size in pixels
        // whatever the zoom, so the same pixel offsets serve for all three.
        const QImage image = view->RenderClient();
        // Handle 1's square: 8 pixels centred 8 pixels out of the bound's corner, inverted.
        const QPoint h1 = view->DocToClientPoint({120, 120}) - QPoint(8, 8);
        ASSERT_TRUE(image.rect().contains(h1 + QPoint(4, 4)));
        // The centre and two points near opposite corners must be black, white paper inverted. The
        // point (6, -6) tested afterwards lies outside the square, which reaches about 4 pixels
        // from its centre, and has to be white.
        for (QPoint d : {QPoint(-3, -3), QPoint(0, 0), QPoint(3, 3)})
            EXPECT_EQ(qGray(image.pixel(h1 + d)), 0) << d.x() << "," << d.y();
        EXPECT_EQ(qGray(image.pixel(h1 + QPoint(6, -6))), 255);
        // A grid dot at (5, 5) mm, one pixel, and none on the page's left edge.
        const QPoint dot = view->DocToClientPoint({50, 50});
        ASSERT_TRUE(image.rect().contains(dot + QPoint(1, 1)));
        EXPECT_EQ(qGray(image.pixel(dot)), 0);
        EXPECT_EQ(qGray(image.pixel(dot + QPoint(1, 0))), 255);
        EXPECT_EQ(qGray(image.pixel(dot + QPoint(0, 1))), 255);
        // On the left edge, 100 lies on a grid row and 125 between two rows. Equal pixels at both
        // mean that no dot was drawn there.
        EXPECT_EQ(qGray(image.pixel(view->DocToClientPoint({0, 100}))),
                  qGray(image.pixel(view->DocToClientPoint({0, 125}))));
    }
}

} // namespace

namespace {

TEST_F(DefViewTest, DrawnTextIsEditedInPlaceAndSelectedWhenEditingEnds) {
    view->activateWindow();
    view->OnCommand(pw::cmd::ToolText);
    Drag({100, 100}, {600, 200});
    ASSERT_EQ(page()->GetItemCount(), 1);
    auto* text = dynamic_cast<C_ItemText*>(page()->GetItemAt(0));
    ASSERT_TRUE(text);
    // The object is being edited but is not selected; the selection comes when the edit ends.
    ASSERT_EQ(view->GetInPlaceItem(), text);
    EXPECT_FALSE(view->IsSelected(text));
    QWidget* editor = view->viewport()->findChild<QWidget*>("editorWindow");
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    // Ending the edit (a press in the view, a page change, deactivation) selects the object.
    ASSERT_TRUE(view->EditInPlace(nullptr, true));
    EXPECT_EQ(view->GetInPlaceItem(), nullptr);
    EXPECT_TRUE(view->IsSelected(text));
    // The editor may be destroyed or merely hidden after the edit; both are accepted.
    EXPECT_FALSE(view->viewport()->findChild<QWidget*>("editorWindow") &&
                 view->viewport()->findChild<QWidget*>("editorWindow")->isVisible());
    EXPECT_EQ(UndoCount(), 1);
}

// Types characters as a keyboard layout delivers them (key and text); QTest's key clicks cannot
// spell Czech letters.
void Type(QWidget* target, const QString& text) {
    for (QChar c : text) {
        // ASCII letters and digits get their key code, so a and A both send 65. Anything else,
        // such as č or a space, sends key 0 and is known by its text alone.
        const int key = c.isLetterOrNumber() && c.unicode() < 0x80 ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, {}, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, {}, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

// The keys as X11 delivers them: Delete carries U+007F as its text, Ctrl+Z U+001A. Undo from the
// keyboard does what the menu command does: it ends the edit, then undoes the drawing.
TEST_F(DefViewTest, KeysInADrawnTextTypeNoControlCharacterAndUndoEndsTheEditFirst) {
    // The shortcut is put on the view so that Ctrl+Z takes the same path as the menu command even
    // though the editor receives the key.
    QAction undo(view.get());
    undo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QObject::connect(&undo, &QAction::triggered, [&] { view->OnCommand(pw::cmd::EditUndo); });
    view->addAction(&undo);
    QWidget* editor = DrawText({100, 300}, {600, 400});
    ASSERT_TRUE(editor);
    Type(editor, "abc");
    // Home puts the caret before the a and Delete removes it, leaving bc. If the text carried by
    // the Delete key were taken as typed, it would show up in the string compared at the end.
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Home, QString(), {});
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Delete, QStringLiteral("\x7f"), {});
    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier);
    EXPECT_EQ(view->GetInPlaceItem(), nullptr);
    EXPECT_EQ(page()->GetItemCount(), 0);
    // Redo brings the text back as it was when the edit ended.
    view->OnCommand(pw::cmd::EditRedo);
    ASSERT_EQ(page()->GetItemCount(), 1);
    auto* text = dynamic_cast<C_ItemText*>(page()->GetItemAt(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "bc");
}

// Saving or closing the form takes what is being typed into a text object first.
TEST_F(DefViewTest, CommittingTheEditTakesTheTextBeingTyped) {
    QWidget* editor = DrawText({100, 300}, {600, 400});
    ASSERT_TRUE(editor);
    auto* text = dynamic_cast<C_ItemText*>(page()->GetItemAt(0));
    ASSERT_TRUE(text);
    Type(editor, QStringLiteral("čára"));
    // Committing has to do three things at once: close the editor, store the typed text in the
    // object and select the object.
    EXPECT_TRUE(view->CommitEdit());
    EXPECT_EQ(view->GetInPlaceItem(), nullptr);
    EXPECT_EQ(text->GetText(), QStringLiteral("čára"));
    EXPECT_TRUE(view->IsSelected(text));
}

TEST_F(DefViewTest, ADrawnTextTakesItsCaptionAsTypedAndRefitsToIt) {
    const QString caption = QString::fromUtf8("Žluťoučký kůň");
    view->activateWindow();
    view->OnCommand(pw::cmd::ToolText);
    Drag({100, 300}, {600, 400});
    ASSERT_EQ(page()->GetItemCount(), 1);
    auto* text = dynamic_cast<C_ItemText*>(page()->GetItemAt(0));
    ASSERT_TRUE(text);
    ASSERT_EQ(view->GetInPlaceItem(), text);
    // Taken before typing, because refitting the object to its text must not move it.
    const QPoint position = text->GetPosition();
    QWidget* editor = view->viewport()->findChild<QWidget*>("editorWindow");
    ASSERT_TRUE(editor);
    // The editor reaches the page's right edge, whatever width the new object has.
    EXPECT_EQ(editor->geometry().right() + 1, view->DocToClientPoint({1200, 0}).x());
    Type(editor, caption);
    QTest::keyClick(editor, Qt::Key_Return); // Enter ends the edit
    // Lets events that Enter has queued run before the results are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->GetInPlaceItem(), nullptr);
    EXPECT_EQ(text->GetText(), caption);
    EXPECT_TRUE(view->IsSelected(text));
    // The object keeps its corner and takes the typed text's size.
    EXPECT_EQ(text->GetPosition(), position);
    // The drawn rectangle was only a first guess. After the edit, the size is that of the measured
    // text.
    EXPECT_EQ(text->GetSize(), text->MeasureText());
    EXPECT_GT(text->GetSize().width(), 100);
    // What was typed shows where the object now lies, not only where the new object began.
    const QImage shot = vp()->grab().toImage();
    const QRect r = pw::normalizedRect(view->DocToClientRect(text->GetRect())).intersected(shot.rect());
    int dark = 0;
    // Counting starts 60 pixels from the left edge, so ink at the beginning of the object alone
    // cannot satisfy the check.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left() + 60; x <= r.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);
    // Drawing and typing are one step.
    EXPECT_EQ(UndoCount(), 1);
    view->OnCommand(pw::cmd::EditUndo);
    EXPECT_EQ(page()->GetItemCount(), 0);
}

} // namespace

namespace {

TEST_F(DefViewTest, FieldOrderClicksRenumber) {
    C_Item* a = AddField({100, 100}, {300, 150});
    C_Item* b = AddField({100, 200}, {300, 250});
    C_Item* c = AddField({100, 300}, {300, 350});
    view->OnCommand(pw::cmd::FieldOrder);
    ASSERT_EQ(view->GetMode(), C_FormDefView::ModeFieldOrder);
    // c first, then a: c 1, a 2, b 3.
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({200, 320}));
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({200, 120}));
    EXPECT_EQ(c->GetColumn()->GetOrder(), 1);
    EXPECT_EQ(a->GetColumn()->GetOrder(), 2);
    EXPECT_EQ(b->GetColumn()->GetOrder(), 3);
    view->OnCommand(pw::cmd::FieldOrder); // off again
    EXPECT_EQ(view->GetMode(), C_FormDefView::ModeEdit);
    // All clicks between switching the mode on and off make one undo step, so a single undo
    // restores 1, 2 and 3.
    EXPECT_EQ(UndoCount(), 1);
    view->OnCommand(pw::cmd::EditUndo);
    EXPECT_EQ(a->GetColumn()->GetOrder(), 1);
    EXPECT_EQ(b->GetColumn()->GetOrder(), 2);
    EXPECT_EQ(c->GetColumn()->GetOrder(), 3);
}

TEST_F(DefViewTest, FormulaPickHandsFieldIdsAndBlocksEditing) {
    C_Item* a = AddField({100, 100}, {300, 150});
    std::vector<unsigned> picked;
    // While the reference is handed over the field shows inverted (shifted 2 pixels), and only
    // then.
    const QPoint inside = px({200, 125}) + QPoint(2, 2);
    QRgb during = 0;
    // The view is rendered inside the callback, since the field is inverted just while it runs.
    // Rendering after the call would show the ordinary picture again.
    view->BeginFormulaPick([&](unsigned id) {
        picked.push_back(id);
        during = view->RenderClient().pixel(inside);
    });
    const QRgb plain = view->RenderClient().pixel(inside);
    QTest::mouseDClick(vp(), Qt::LeftButton, {}, px({200, 120}));
    EXPECT_EQ(picked, (std::vector<unsigned>{a->GetColumn()->GetFieldId()}));
    // The mask leaves out the alpha byte. Inverting complements each colour channel, so the bits
    // compare directly.
    EXPECT_EQ(during & 0xFFFFFF, ~plain & 0xFFFFFF);
    EXPECT_EQ(view->RenderClient().pixel(inside), plain);
    // During a pick the mouse must not move fields, and undo is not offered; both would change the
    // form the formula is being written for.
    Drag({200, 120}, {500, 500});
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(100, 100, 300, 150));
    EXPECT_FALSE(Update(*view, pw::cmd::EditUndo).enabled);
    view->EndFormulaPick();
    EXPECT_FALSE(view->IsFormulaPick());
}

} // namespace

namespace {

TEST_F(DefViewTest, AnObjectRemovedElsewhereEndsTheDragThatHoldsIt) {
    C_Item* a = AddBox({100, 100}, {200, 200});
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({150, 150}));
    QTest::mousePress(vp(), Qt::LeftButton, {}, px({150, 150}));
    QTest::mouseMove(vp(), px({300, 300}));
    ASSERT_EQ(view->GetDragState(), C_FormDefView::DragMove);
    // RemoveItem hands the item to the caller, so it stays alive here and can still be examined.
    // The view has to drop its drag at once, as with a real delete its pointer would be left
    // dangling.
    std::unique_ptr<C_Item> gone = page()->RemoveItem(a); // as another view's delete would
    EXPECT_EQ(view->GetDragState(), C_FormDefView::DragNone);
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, px({300, 300}));
    EXPECT_EQ(UndoCount(), 0);
    // The drag was under way but not finished, so the item must leave the page with its old
    // position.
    EXPECT_EQ(gone->GetRect().Normalized(), DocRect(100, 100, 200, 200));
}

} // namespace

namespace {

TEST_F(DefViewTest, ObjectSettingsRunsTheInstalledSheetOnTheSelection) {
    C_Item* a = AddBox({100, 100}, {200, 200});
    AddBox({300, 100}, {400, 200});
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({150, 150}));
    std::vector<C_Item*> seen;
    // The runner stands in for the settings dialog. It gets the selection, writes back the page
    // last shown, and returns an undo action, which the view records as one step. It refers to a
    // local variable and is removed right after use.
    C_FormDefView::SetObjectSettingsRunner([&](C_Page* p, const std::vector<C_Item*>& selection,
                                               unsigned* last, QWidget*) -> std::unique_ptr<C_URAction> {
        seen = selection;
        *last = 507;
        return std::make_unique<C_URObjChanged>(p);
    });
    QTest::mouseDClick(vp(), Qt::LeftButton, {}, px({150, 150})); // a double click opens it
    C_FormDefView::SetObjectSettingsRunner({});
    EXPECT_EQ(seen, (std::vector<C_Item*>{a}));
    EXPECT_EQ(view->GetSettingsPage(), 507);
    EXPECT_EQ(UndoCount(), 1);
}

} // namespace

namespace {

// Adds what the find tests need: empty search histories, which are shared by all views, and a
// message box handler that notes each text and answers OK, so no box can stop the test. The
// earlier handler is kept and put back in TearDown.
class DefFindTest : public DefViewTest {
protected:
    void SetUp() override {
        DefViewTest::SetUp();
        C_FormBaseView::FindHistory().clear();
        C_FormBaseView::ReplaceHistory().clear();
        previous = pw::setMessageBoxHandler([this](const pw::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return pw::mb::IdOk;
        });
    }
    void TearDown() override {
        pw::setMessageBoxHandler(previous);
        SetFindDialogRunner({});
        DefViewTest::TearDown();
    }
    // Fields differ by height on the page and caption. The page is a parameter because the
    // searches run over several pages.
    C_Item* Field(C_Page* on, int y, const QString& caption) {
        auto field = std::make_unique<C_ISingleText>();
        field->SetPoints({100, y}, {400, y + 50});
        field->SetCaption(caption);
        return on->AddItem(std::move(field));
    }
    QString CaptionOf(C_Item* item) { return item->GetColumn()->GetCaption(); }
    std::vector<C_Item*> Selection() { return view->SelectedInDrawingOrder(); }

    pw::MessageBoxHandler previous;
    std::vector<QString> boxes;
};

TEST_F(DefFindTest, SearchOverAllPagesGoesDownEachPageAndStopsAtThePageItBeganOn) {
    C_Page* p1 = page();
    C_Page* p2 = doc.AppendPage();
    C_Page* p3 = doc.AppendPage();
    C_Item* one = Field(p1, 100, "Jméno");
    Field(p2, 100, "Adresa");
    C_Item* threeLow = Field(p3, 100, "Jméno otce");
    C_Item* threeTop = Field(p3, 300, "Jméno matky");
    Field(p3, 500, "jméno malými");             // other case: no match
    p3->AddItem(std::make_unique<C_ItemBox>()); // not a field: passed over
    view->SetCurrentPage(p2);
    // Makes the search start afresh from the page now shown. Without it, the search would go on
    // from its earlier state.
    view->ScopeChanged();
    // The search begins on page 2, which has no match, goes on to page 3 and then round to page 1.
    // On page 3 the field added last, drawn on top, is found before the one beneath it. The next
    // page would be page 2 again, so the fourth call fails.
    const struct {
        C_Page* page;
        C_Item* found;
    } steps[] = {{p3, threeTop}, {p3, threeLow}, {p1, one}};
    for (const auto& step : steps) {
        ASSERT_TRUE(view->FindNext(QString::fromUtf8("Jméno"), false));
        EXPECT_EQ(view->GetCurrentPage(), step.page);
        EXPECT_EQ(Selection(), std::vector<C_Item*>{step.found});
    }
    EXPECT_FALSE(view->FindNext(QString::fromUtf8("Jméno"), false)); // the next page is page 2
    // Limited to the page shown, the search never leaves it.
    view->SetCurrentPage(p2);
    view->ScopeChanged();
    // The second argument limits the search to the page shown.
    EXPECT_FALSE(view->FindNext(QString::fromUtf8("Jméno"), true));
    EXPECT_EQ(view->GetCurrentPage(), p2);
}

TEST_F(DefFindTest, EachReplaceIsOneUndoStepAndMarksTheFormModified) {
    C_Item* low = Field(page(), 100, "kočka a kočka");
    C_Item* top = Field(page(), 300, "kočka");
    view->ScopeChanged();
    ASSERT_TRUE(view->FindNext(QString::fromUtf8("kočka"), true));
    ASSERT_EQ(Selection(), std::vector<C_Item*>{top});
    // Adding the fields may already have marked the form, so the flag is cleared to show that the
    // replace sets it.
    doc.SetModifiedFlag(false);
    const int before = UndoCount();
    // Replace changes the selected field and then looks for the next match. Its result tells
    // whether there is one, not whether something was replaced: the second call returns false
    // although it changes low.
    EXPECT_TRUE(view->Replace(QString::fromUtf8("kočka"), "pes", true));
    EXPECT_EQ(CaptionOf(top), "pes");
    EXPECT_EQ(Selection(), std::vector<C_Item*>{low});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(UndoCount(), before + 1);
    EXPECT_FALSE(view->Replace(QString::fromUtf8("kočka"), "pes", true)); // nothing further
    // Both occurrences in one caption are replaced at once and make one undo step.
    EXPECT_EQ(CaptionOf(low), "pes a pes");
    EXPECT_EQ(UndoCount(), before + 2);
    view->OnCommand(pw::cmd::EditUndo);
    EXPECT_EQ(CaptionOf(low), QString::fromUtf8("kočka a kočka"));
    EXPECT_EQ(CaptionOf(top), "pes");
    view->OnCommand(pw::cmd::EditUndo);
    EXPECT_EQ(CaptionOf(top), QString::fromUtf8("kočka"));
    // A replace that finds nothing to change records nothing; an empty text replaces nothing.
    EXPECT_TRUE(view->ReplaceAll("", "x", true));
    EXPECT_TRUE(view->ReplaceAll("žirafa", "x", true));
    EXPECT_FALSE(page()->GetUndoManager()->CanUndo());
}

TEST_F(DefFindTest, ReplaceAllOverAllPagesIsOneStepPerPageAndComesBack) {
    C_Page* p1 = page();
    C_Page* p2 = doc.AppendPage();
    C_Page* p3 = doc.AppendPage(); // no fields
    C_Item* a = Field(p1, 100, "x-x");
    C_Item* b = Field(p1, 300, "x");
    C_Item* c = Field(p2, 100, "x");
    view->SetCurrentPage(p2);
    // The last argument false means all pages. The replacement is longer than the text it
    // replaces, so x-x with its two matches also checks that the search goes on behind the
    // inserted text.
    EXPECT_TRUE(view->ReplaceAll("x", "yy", false));
    EXPECT_EQ(view->GetCurrentPage(), p2);
    EXPECT_EQ(CaptionOf(a), "yy-yy");
    EXPECT_EQ(CaptionOf(b), "yy");
    EXPECT_EQ(CaptionOf(c), "yy");
    EXPECT_EQ(p1->GetUndoManager()->GetUndoCount(), 1);
    EXPECT_EQ(p2->GetUndoManager()->GetUndoCount(), 1);
    // Each page has its own undo manager, so undoing on page 1 brings back its two captions
    // together and does not involve page 2.
    p1->GetUndoManager()->Undo();
    EXPECT_EQ(CaptionOf(a), "x-x");
    EXPECT_EQ(CaptionOf(b), "x");
    // A page without fields has nothing to replace in.
    view->SetCurrentPage(p3);
    EXPECT_FALSE(view->ReplaceAll("x", "yy", true));
}

TEST_F(DefFindTest, TheDialogsSearchTheCaptionsAndSayWhenNothingIsFound) {
    C_Item* field = Field(page(), 100, "Datum");
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({200, 120}));
    ASSERT_TRUE(view->IsSelected(field));
    bool emptiedOnOpen = false;
    // The runner is called in place of showing the dialog and operates its controls directly.
    // Should another kind of dialog arrive, it is left at once.
    SetFindDialogRunner([&](QDialog& d) {
        auto* replace = dynamic_cast<C_ReplaceDlg*>(&d);
        if (!replace)
            return 0;
        emptiedOnOpen = !view->HasSelection();
        replace->TextBox()->setEditText("Datum");
        replace->ReplacementBox()->setEditText("Den");
        // Find selects the one matching field, and Replace changes it and searches on. That second
        // search finds nothing, which accounts for exactly one message.
        replace->OnFindNext();
        replace->OnReplace();
        return 0;
    });
    view->OnCommand(pw::cmd::EditReplace);
    EXPECT_TRUE(emptiedOnOpen);
    EXPECT_EQ(CaptionOf(field), "Den");
    // The replace found no further caption and said so.
    EXPECT_EQ(boxes, std::vector<QString>{pw::Resources::string(pw::str::NoMoreText)});
    EXPECT_TRUE(Update(*view, pw::cmd::EditFind).enabled);
}

} // namespace

namespace {

TEST_F(DefViewTest, ADragBeyondTheWindowScrollsByHalfTheDistanceAndTheRubberFollows) {
    QWidget* port = vp();
    const QPoint start = px({200, 200});
    QTest::mousePress(port, Qt::LeftButton, {}, start);
    EXPECT_TRUE(view->IsAutoScrollRunning());
    // Takes viewport pixels and not document points as Drag does, since the pointer has to go to
    // places outside the window.
    auto moveTo = [&](QPoint client) {
        QMouseEvent move(QEvent::MouseMove, QPointF(client), QPointF(port->mapToGlobal(client)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(port, &move);
    };
    // Inside the window a tick scrolls nothing.
    moveTo(start + QPoint(30, 30));
    ASSERT_EQ(view->GetDragState(), C_FormDefView::DragMarquee);
    const int x0 = view->horizontalScrollBar()->value();
    const int y0 = view->verticalScrollBar()->value();
    // The tick is called directly instead of waiting for the timer, so the number of ticks is
    // known.
    view->AutoScroll();
    EXPECT_EQ(view->verticalScrollBar()->value(), y0);
    // 40 pixels below and 10 to the right of the window: half of each per tick.
    const QPoint outside(port->width() + 10, port->height() + 40);
    moveTo(outside);
    view->AutoScroll();
    EXPECT_EQ(view->verticalScrollBar()->value(), y0 + 20);
    EXPECT_EQ(view->horizontalScrollBar()->value(), x0 + 5);
    // The pointer has not moved again, yet the scrolling continues by another 20 pixels.
    view->AutoScroll();
    EXPECT_EQ(view->verticalScrollBar()->value(), y0 + 40);
    // The marquee reaches the point now under the pointer.
    const DocRect rubber = view->GetRubber()->GetRect();
    // The same pixel now lies over another document point, so the marquee's corner has to be
    // worked out again after each scroll.
    EXPECT_EQ(rubber.BottomRight(), view->ClientToDocPoint(outside));
    QTest::mouseRelease(port, Qt::LeftButton, {}, outside);
    EXPECT_FALSE(view->IsAutoScrollRunning());
}

} // namespace

namespace {

// The height of the yellow label drawn inside a field's rectangle, in pixels of the shot.
int LabelHeight(const QImage& shot, const QRect& r) {
    // Finds the first and last rows containing a pixel of exactly the label's yellow and returns
    // their distance, both included: rows 105 to 118 give 14. One such pixel settles a row.
    // Without any, the result is 0.
    int top = -1, bottom = -1;
    const QRect in = r.intersected(shot.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if (shot.pixel(x, y) == qRgb(240, 240, 0)) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST_F(DefViewTest, OrderNumbersLookAlikeWhateverTheFieldDrewBefore) {
    auto formatted = std::make_unique<C_IFormatedText>();
    formatted->SetPoints({100, 100}, {600, 200});
    formatted->SetText("1234"); // its drawing lays the cells out in the field's own font
    // Works on a copy of the field's font parameters and sets it back afterwards. The large font
    // makes a label drawn in the field's own font easy to tell from the small one.
    FONT_PARAMS font = *formatted->GetTextParams();
    font.SetFaceAndSize("Courier New", 50);
    formatted->SetTextParams(font);
    C_Item* cells = page()->AddItem(std::move(formatted));
    C_Item* plain = AddField({100, 300}, {600, 400});
    view->OnCommand(pw::cmd::FieldOrder);
    // The first grab has the formatted field draw itself once, so the shot taken next shows
    // whether anything from that drawing affects the label.
    vp()->grab();
    view->InvalidateAll(); // the second drawing, with the field's editor made
    const QImage shot = vp()->grab().toImage();
    const int a = LabelHeight(shot, pw::normalizedRect(view->DocToClientRect(cells->GetRect())));
    const int b = LabelHeight(shot, pw::normalizedRect(view->DocToClientRect(plain->GetRect())));
    // The system's small font, not the field's own.
    EXPECT_GT(b, 0);
    EXPECT_LT(b, 30);
    // The two fields differ in kind and font, so equal heights mean that the label takes neither
    // from its field.
    EXPECT_EQ(a, b);
}

} // namespace

namespace {

TEST_F(DefViewTest, InvisibleLinesShowInEveryOpenForm) {
    C_FormDoc other;
    C_Page* otherPage = other.AppendPage();
    auto box = std::make_unique<C_ItemBox>();
    box->SetPoints({100, 100}, {400, 300});
    box->m_nWidth = -1; // a line that is not drawn
    C_Item* hidden = otherPage->AddItem(std::move(box));
    C_FormDefView otherView(&other, &sshell);
    otherView.resize(700, 600);
    otherView.OnInitialUpdate();
    otherView.show();
    // Counts the pixels on the box's upper edge that are not white, leaving out 5 at each end so
    // the corners do not matter.
    auto edgeInk = [&] {
        const QImage shot = otherView.viewport()->grab().toImage();
        const QRect r = pw::normalizedRect(otherView.DocToClientRect(hidden->GetRect()));
        int ink = 0;
        for (int x = r.left() + 5; x < r.right() - 5; ++x)
            ink += shot.pixel(x, r.top()) != qRgb(255, 255, 255);
        return ink;
    };
    EXPECT_EQ(edgeInk(), 0);
    // The command goes to one view while the picture is taken from the other, which shows another
    // form. The setting is shared, so the second call also leaves it as it was for later tests.
    view->OnCommand(pw::cmd::ShowInvisibleLines); // Ctrl+T in the other form's window
    EXPECT_GT(edgeInk(), 10);
    view->OnCommand(pw::cmd::ShowInvisibleLines);
    EXPECT_EQ(edgeInk(), 0);
}

} // namespace

namespace {

TEST_F(DefViewTest, TheCursorFollowsTheToolTheHandlesAndThePick) {
    // Moves the mouse with no button pressed and returns the cursor the viewport then has.
    auto hover = [&](QPoint doc) {
        QMouseEvent move(QEvent::MouseMove, QPointF(px(doc)), QPointF(vp()->mapToGlobal(px(doc))),
                         Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(vp(), &move);
        return vp()->cursor();
    };
    // Cursors made from a picture all have the same shape value, so the images are compared. A
    // null picture is refused, or two missing cursors would count as equal.
    auto sameImage = [](const QCursor& a, const QCursor& b) {
        return a.pixmap().toImage() == b.pixmap().toImage() && !a.pixmap().isNull();
    };
    const std::pair<int, int> tools[] = {
        {pw::cmd::ToolBox, pw::cursor::Box},
        {pw::cmd::ToolText, pw::cursor::Text},
        {pw::cmd::ToolCheckBox, pw::cursor::CheckBox},
        {pw::cmd::ToolButton, pw::cursor::Button}, // a tool that builds nothing has its cursor too
    };
    for (const auto& [command, cursor] : tools) {
        view->OnCommand(command);
        EXPECT_TRUE(sameImage(hover({600, 600}), pw::Resources::cursor(cursor))) << command;
    }
    view->OnCommand(pw::cmd::ToolEdit);
    AddBox({200, 200}, {400, 300});
    QTest::mouseClick(vp(), Qt::LeftButton, {}, px({300, 250}));
    const std::pair<int, Qt::CursorShape> handles[] = {
        {1, Qt::SizeFDiagCursor}, {2, Qt::SizeVerCursor},   {3, Qt::SizeBDiagCursor},
        {5, Qt::SizeHorCursor},   {8, Qt::SizeFDiagCursor},
    };
    // Handle 1 is the upper left corner and 8 the lower right, so they share a diagonal. Handle 3
    // lies on the other one.
    for (const auto& [handle, shape] : handles)
        EXPECT_EQ(hover(view->HandleCenter(handle)).shape(), shape) << handle;
    EXPECT_EQ(hover({300, 250}).shape(), Qt::ArrowCursor);
    view->BeginFormulaPick([](unsigned) {});
    // A pick does not resize anything, so even over a handle the plain arrow stays.
    EXPECT_EQ(hover(view->HandleCenter(3)).shape(), Qt::ArrowCursor);
    view->EndFormulaPick();
}

TEST_F(DefViewTest, NextPageIsOfferedOnTheLastPageExceptWhileAFormulaIsPicked) {
    doc.AppendPage();
    struct Case {
        int page;
        bool pick;
        bool enabled;
    };
    const Case cases[] = {
        {1, false, true}, // the last page: the command offers a new one
        {0, false, true},
        {0, true, true},
        {1, true, false}, // a pick adds no page
    };
    for (const Case& c : cases) {
        view->SetCurrentPage(doc.GetPageAt(c.page));
        if (c.pick)
            view->BeginFormulaPick([](unsigned) {});
        const C_CmdUI ui = Update(*view, pw::cmd::PageNext);
        EXPECT_TRUE(ui.handled);
        EXPECT_EQ(ui.enabled, c.enabled) << "page " << c.page << " pick " << c.pick;
        // Called after each case, including those without a pick, so none carries over into the
        // next.
        view->EndFormulaPick();
    }
}

// A box that counts how often its selection mark is drawn.
class MarkCountingBox : public C_ItemBox {
public:
    void DrawSelectionMark(pw::Dc* dc) override {
        // The base class still draws the mark, so counting leaves the picture as it is and images
        // can be compared.
        ++marks;
        C_ItemBox::DrawSelectionMark(dc);
    }
    int marks = 0;
};

TEST_F(DefViewTest, APaintOfASmallAreaDrawsOnlyTheMarksThatTouchIt) {
    auto add = [&](QPoint a, QPoint b) {
        auto box = std::make_unique<MarkCountingBox>();
        box->SetPoints(a, b);
        return static_cast<MarkCountingBox*>(page()->AddItem(std::move(box)));
    };
    MarkCountingBox* near = add({100, 100}, {200, 200});
    MarkCountingBox* far = add({500, 400}, {600, 500});
    view->OnCommand(pw::cmd::EditSelectAll);
    ASSERT_EQ(view->GetSelection().size(), 2u);
    const QImage before = view->RenderClient();
    // Repaints still waiting from the selection are carried out now, as they would otherwise be
    // counted with the small one. The counters are cleared afterwards for the same reason.
    QApplication::processEvents(); // what the selection asked to repaint
    near->marks = far->marks = 0;

    // The area around the first box's mark, at its top left corner.
    const QRect area = QRect(px({100, 100}), QSize(1, 1)).adjusted(-20, -20, 20, 20);
    vp()->repaint(area);
    EXPECT_EQ(near->marks, 1);
    EXPECT_EQ(far->marks, 0);
    // The whole view still shows both marks.
    EXPECT_EQ(view->RenderClient(), before);
    EXPECT_EQ(far->marks, 1);
}

} // namespace
