/*
 * Drives the toolboxes through the frame's commands and checks them against the form they act on.
 * OpenForm() must come first in a test: it starts the program, creates a form and fills view,
 * page, a and b, which the other helpers rely on. SelectOnly() then changes the selection in the
 * view, and the tests look at what the toolbox shows, what its change does to the boxes and the
 * undo list, and where its window stands. Coordinates are document units, which the position
 * toolbox shows divided by ten.
 */
#include "ShellTestSupport.h"

#include "app/shell/frame/PageViewAdapter.h"
#include "app/shell/frame/Toolboxes.h"

#include "app/dialogs/toolbox/ToolboxColors.h"
#include "app/dialogs/toolbox/ToolboxPosition.h"
#include "app/model/appsettings/SettingsInfo.h"
#include "app/model/undo/URManager.h"
#include "app/views/def/FormDefView.h"

#include <QLineEdit>
#include <QTest>

namespace {

// The toolboxes as the program runs them: over the active form window's definition view.
class ToolboxWiringTest : public ShellTest {
protected:
    // A new form in definition mode with two boxes on its page.
    void OpenForm() {
        ASSERT_TRUE(start());
        ASSERT_TRUE(app->Router().Execute(pw::cmd::FileNew));
        // The window's view is an adapter around the real one. The second cast also checks that a
        // new form opens in definition mode.
        auto* adapter = dynamic_cast<C_PageViewAdapter*>(active()->View());
        ASSERT_NE(adapter, nullptr);
        view = dynamic_cast<C_FormDefView*>(adapter->View());
        ASSERT_NE(view, nullptr);
        page = view->GetCurrentPage();
        // y is the upper edge and the height runs towards smaller values: a covers x 100 to 200
        // and y 100 to 300, b covers x 300 to 500 and y 400 to 500.
        a = AddBox(100, 300, 100, 200);
        b = AddBox(300, 500, 200, 100);
        // Cleared after the setup, so that a set flag later on comes from what the test did.
        active()->Document()->SetModifiedFlag(false);
    }
    C_Item* AddBox(int x, int y, int cx, int cy) {
        auto box = std::make_unique<C_ItemBox>();
        box->SetPosSize(x, y, cx, cy);
        // The page takes over the box; the returned pointer is for access and does not own it.
        return page->AddItem(std::move(box));
    }
    void SelectOnly(std::initializer_list<C_Item*> items) {
        view->SelectAll(false);
        for (C_Item* item : items)
            view->Select(item, true);
        // Comes last, when the new selection is complete, so that no half-built one is announced.
        view->InvalidateSelection();
    }
    bool Checked(int command) {
        QAction* action = frame()->Action(command);
        // The check mark is brought up to date by this pass and could be stale without it.
        frame()->UpdateAction(action);
        return action->isCheckable() && action->isChecked();
    }
    QString Shown(int id) {
        // The toolbox must have been opened by its command before, as the pointer is used
        // unchecked.
        return frame()->Toolboxes().Toolbox(pw::cmd::ToolboxPosition)->Control<QLineEdit>(id)->text();
    }

    // These point into the open form, so they are valid from OpenForm() until the form or the
    // program is closed.
    C_FormDefView* view = nullptr;
    C_Page* page = nullptr;
    C_Item* a = nullptr;
    C_Item* b = nullptr;
};

TEST_F(ToolboxWiringTest, ToolboxFollowsTheSelectionAndItsChangeIsAnUndoStep) {
    OpenForm();
    SelectOnly({a});
    EXPECT_FALSE(Checked(pw::cmd::ToolboxPosition));
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ToolboxPosition));
    C_Toolbox* box = frame()->Toolboxes().Toolbox(pw::cmd::ToolboxPosition);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->parentWidget(), frame());
    EXPECT_TRUE(box->windowFlags() & Qt::Tool);
    EXPECT_TRUE(Checked(pw::cmd::ToolboxPosition));
    EXPECT_EQ(Shown(1113), QStringLiteral("10.0"));

    SelectOnly({a, b});
    // Two boxes are measured by their common outline: from x 100 to 500 is 400 units, shown as
    // 40.0.
    EXPECT_EQ(Shown(1112), QStringLiteral("40.0"));

    // Doubling the width: both boxes and their distance from the left edge double.
    auto* width = box->Control<QLineEdit>(1112);
    width->setFocus();
    // Without selecting the old text the typed digits would be added to it instead of replacing
    // it.
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("80"));
    QTest::keyClick(width, Qt::Key_Return);
    // From 40.0 to 80.0 is a factor of 2 about the left edge 100. a grows from 100 to 200 wide; b
    // starts at 100 + 200 * 2 = 500 and ends at 500 + 400 = 900. Heights stay as they were.
    EXPECT_EQ(a->GetRect().Normalized(), DocRect(100, 100, 300, 300));
    EXPECT_EQ(b->GetRect().Normalized(), DocRect(500, 400, 900, 500));
    EXPECT_TRUE(active()->Document()->IsModified());
    // Both boxes change in one step, so the single undo below takes the whole edit back.
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), 1);

    ASSERT_TRUE(app->Router().Execute(pw::cmd::EditUndo));
    EXPECT_EQ(b->GetRect().Normalized(), DocRect(300, 400, 500, 500));
    SelectOnly({b}); // undo leaves nothing selected
    EXPECT_EQ(Shown(1112), QStringLiteral("20.0"));

    // Closed through the window and not by its command; the menu's check mark has to follow all
    // the same.
    box->close();
    EXPECT_FALSE(Checked(pw::cmd::ToolboxPosition));
}

TEST_F(ToolboxWiringTest, PickingAToolEmptiesTheSelectionTheColoursToolboxShows) {
    OpenForm();
    SelectOnly({a});
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ToolboxColors));
    auto* colours = static_cast<C_ToolboxColors*>(frame()->Toolboxes().Toolbox(pw::cmd::ToolboxColors));
    EXPECT_EQ(colours->CheckedTarget(), C_ToolboxColors::Border);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ToolBox));
    // No update pass is run here: the toolbox has to follow the emptied selection at once.
    EXPECT_EQ(colours->CheckedTarget(), C_ToolboxColors::None);
}

TEST_F(ToolboxWiringTest, FillModeLeavesNothingToChange) {
    OpenForm();
    SelectOnly({a});
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ToolboxColors));
    auto* colours = static_cast<C_ToolboxColors*>(frame()->Toolboxes().Toolbox(pw::cmd::ToolboxColors));
    EXPECT_EQ(colours->CheckedTarget(), C_ToolboxColors::Border);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewFillMode));
    // The form's window is still active, but it no longer offers a definition view for the
    // toolboxes to work on.
    EXPECT_EQ(frame()->Toolboxes().ActiveDefView(), nullptr);
    frame()->UpdateToolbars(); // the idle pass
    EXPECT_EQ(colours->CheckedTarget(), C_ToolboxColors::None);
    // A click with no target must leave no trace, neither an undo step nor a modified form.
    colours->Control<QAbstractButton>(1135)->click();
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), 0);
    EXPECT_FALSE(active()->Document()->IsModified());
}

TEST_F(ToolboxWiringTest, ToolboxOpensWhereItWasClosedAfterARestart) {
    OpenForm();
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ToolboxLines));
    C_Toolbox* box = frame()->Toolboxes().Toolbox(pw::cmd::ToolboxLines);
    EXPECT_EQ(box->pos(), QPoint(160, 100)); // the first run's place
    box->move(410, 230);
    // Closing records the position. The toolbox object itself survives, which is why box can still
    // be used after the command reopens it.
    box->close();
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ToolboxLines));
    EXPECT_EQ(box->pos(), QPoint(410, 230));
    box->close();
    answers = {pw::mb::IdNo}; // do not save the form
    // Ends the first program, and box, view and page with it.
    quit();

    ASSERT_TRUE(start());
    EXPECT_EQ(app->Settings()->toolboxRects[TB_LINES].topLeft(), QPoint(410, 230));
    ASSERT_TRUE(app->Router().Execute(pw::cmd::FileNew));
    ASSERT_TRUE(app->Router().Execute(pw::cmd::ToolboxLines));
    // Fetched anew, since the second program has toolboxes of its own.
    EXPECT_EQ(frame()->Toolboxes().Toolbox(pw::cmd::ToolboxLines)->pos(), QPoint(410, 230));
}

} // namespace
