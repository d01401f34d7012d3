#include "ShellTestSupport.h"

#include "app/model/document/Page.h"
#include "app/model/undo/URManager.h"
#include "app/shell/frame/StatusText.h"
#include "app/views/def/FormDefView.h"

#include <QApplication>
#include <QTest>

namespace {

// Commands of a form's views and its document as the user gives them: the frame's actions, with
// their shortcuts, in the program started in-process.
class ViewCommandsTest : public ShellTest {
protected:
    // The program with one form open in its definition view, the frame active.
    void OpenInDefinitionMode(const QByteArray& form) {
        ASSERT_TRUE(start());
        frame()->show();
        QApplication::setActiveWindow(frame());
        ASSERT_NE(app->OpenFormFile(writeFile(QStringLiteral("f.pww"), form)), nullptr);
        frame()->Action(pw::cmd::ViewDefinitionMode)->trigger();
        ASSERT_NE(defView(), nullptr);
        defView()->setFocus();
        QApplication::processEvents();
    }
    C_FormDefView* defView() const { return dynamic_cast<C_FormDefView*>(active()->View()->Widget()); }
    C_FormDoc* doc() const { return active()->Document(); }
    // The frame's update pass, then the command as the user's key gives it.
    void Press(int key, Qt::KeyboardModifiers modifiers) {
        frame()->UpdateToolbars();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    bool Enabled(int id) {
        QAction* action = frame()->Action(id);
        frame()->UpdateAction(action);
        return action->isEnabled();
    }

    // A form of one page with two boxes and two fields, each pair on one place, and a box
    // elsewhere.
    static QByteArray formWithDuplicates() {
        C_FormDoc form;
        form.OnNewDocument({});
        C_Page* page = form.GetFirstPage();
        auto place = [page](auto item, QRect r) {
            item->SetPosSize(r.x(), r.y(), r.width(), r.height());
            page->AddItem(std::move(item));
        };
        place(std::make_unique<C_ItemBox>(), {100, 100, 400, 200});
        place(std::make_unique<C_ISingleText>(), {100, 500, 600, 60});
        place(std::make_unique<C_ItemBox>(), {100, 100, 400, 200});
        place(std::make_unique<C_ISingleText>(), {100, 500, 600, 60});
        place(std::make_unique<C_ItemBox>(), {700, 700, 100, 100});
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(form.WriteTo(&buffer));
        return bytes;
    }
};

TEST_F(ViewCommandsTest, NextPageOnTheLastPageOffersANewOne) {
    OpenInDefinitionMode(formBytes());
    ASSERT_EQ(doc()->GetPageCount(), 1);
    const bool modified = doc()->IsModified();
    EXPECT_TRUE(Enabled(pw::cmd::PageNext));

    // No: the form keeps its one page.
    answers = {pw::mb::IdNo};
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Dotaz"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Tato strana je již poslední.\nPřejete si přidat novou?"));
    EXPECT_EQ(boxes[0].style & pw::mb::ButtonMask, pw::mb::YesNo);
    EXPECT_EQ(boxes[0].style & pw::mb::DefaultButtonMask, 0u); // Yes is the default
    EXPECT_EQ(doc()->GetPageCount(), 1);
    EXPECT_EQ(doc()->IsModified(), modified);

    // Yes: a new page after the last, and the view shows it.
    answers = {pw::mb::IdYes};
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(doc()->GetPageCount(), 2);
    EXPECT_EQ(defView()->GetCurrentPage(), doc()->GetPageAt(1));
    EXPECT_EQ(frame()->GetStatusText()->PaneText(pw::str::PaneModeAndPage),
              QStringLiteral("Definiční, strana 2/2"));
    EXPECT_TRUE(doc()->IsModified());

    // Not on the last page: the next one, without a question.
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_EQ(defView()->GetCurrentPage(), doc()->GetPageAt(0));
    boxes.clear();
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(defView()->GetCurrentPage(), doc()->GetPageAt(1));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(doc()->GetPageCount(), 2);
}

TEST_F(ViewCommandsTest, RemovingDuplicatedObjectsWorksOnTheActiveFormAsOneUndoStep) {
    OpenInDefinitionMode(formWithDuplicates());
    C_Page* page = doc()->GetFirstPage();
    ASSERT_EQ(page->GetItemCount(), 5);
    C_Item* keptBox = page->GetItemAt(2);
    C_Item* keptField = page->GetItemAt(3);
    const int undoSteps = page->GetUndoManager()->GetUndoCount();

    ASSERT_TRUE(Enabled(pw::cmd::RemoveDuplicateFields));
    frame()->Action(pw::cmd::RemoveDuplicateFields)->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Odstranit"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Bylo odstraněno 2 objektů"));
    ASSERT_EQ(page->GetItemCount(), 3);
    // Of objects on one place the one last in drawing order stays.
    EXPECT_EQ(page->GetItemAt(0), keptBox);
    EXPECT_EQ(page->GetItemAt(1), keptField);
    EXPECT_TRUE(doc()->IsModified());
    EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), undoSteps + 1);

    // One undo brings both back.
    ASSERT_TRUE(Enabled(pw::cmd::EditUndo));
    frame()->Action(pw::cmd::EditUndo)->trigger();
    EXPECT_EQ(page->GetItemCount(), 5);

    // In fill mode the command works on the form too, and says so when nothing went.
    frame()->Action(pw::cmd::ViewFillMode)->trigger();
    boxes.clear();
    ASSERT_TRUE(Enabled(pw::cmd::RemoveDuplicateFields));
    frame()->Action(pw::cmd::RemoveDuplicateFields)->trigger();
    EXPECT_EQ(page->GetItemCount(), 3);
    frame()->Action(pw::cmd::RemoveDuplicateFields)->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Bylo odstraněno 0 objektů"));

    // Without a form window there is nothing to work on.
    answers = {pw::mb::IdNo}; // not saved
    active()->close();
    QApplication::processEvents();
    ASSERT_EQ(active(), nullptr);
    EXPECT_FALSE(Enabled(pw::cmd::RemoveDuplicateFields));
}

} // namespace
