/*
 * Opens a form with two fields in the definition view, runs the formula command and works the
 * wizard by keys and mouse, checking what reaches the field, the undo list and the command states.
 * The fixture's open must come first in a test: it starts the program and sets the pointers the
 * other helpers use. These belong to the form window and its document and end with them.
 */
#include "ShellTestSupport.h"

#include "app/dialogs/formula/FormulaWizDlg.h"
#include "app/model/undo/URManager.h"
#include "app/shell/frame/PageViewAdapter.h"
#include "app/views/def/FormDefView.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

namespace {

// The definition view's formula command with the program's wizard behind it.
class FormulaWizardWiringTest : public ShellTest {
protected:
    // A form with two single-line fields; the first has a formula.
    static QByteArray twoFields() {
        C_FormDoc doc;
        doc.OnNewDocument({});
        C_Page* page = doc.GetFirstPage();
        for (int y : {500, 800}) {
            auto field = std::make_unique<C_ISingleText>();
            field->SetPosSize(100, y, 600, 100);
            page->AddItem(std::move(field));
        }
        // Just the first field gets a formula, so the wizard has a text to show for one target and
        // none for the other.
        page->GetItemList().front()->GetColumn()->SetFormula(QStringLiteral("1+1"));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(doc.WriteTo(&buffer));
        return bytes;
    }

    void open() {
        ASSERT_TRUE(start({writeFile(QStringLiteral("vzorec.pww"), twoFields())}));
        frame()->show();
        ASSERT_TRUE(app->Router().Execute(pw::cmd::ViewDefinitionMode));
        auto* adapter = dynamic_cast<C_PageViewAdapter*>(active()->View());
        ASSERT_NE(adapter, nullptr);
        view = dynamic_cast<C_FormDefView*>(adapter->View());
        ASSERT_NE(view, nullptr);
        doc = active()->Document();
        C_Page* page = doc->GetFirstPage();
        a = page->GetItemList()[0].get();
        b = page->GetItemList()[1].get();
        // From here on a modified document means that the wizard changed it.
        doc->SetModifiedFlag(false);
    }
    C_FormulaWizDlg* wizard() const { return qobject_cast<C_FormulaWizDlg*>(view->GetFormulaDialog()); }
    // The router is asked for the state at once, so the answer does not wait for an idle pass.
    bool enabled(int command) { return app->Router().Update(command).enabled; }
    // The item's rectangle is normalized and mapped to viewport coordinates, so the click lands in
    // its middle at the view's present zoom and scroll position.
    void doubleClick(C_Item* item) {
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->DocToClientRect(item->GetRect().Normalized()).center());
    }

    C_FormDefView* view = nullptr;
    C_FormDoc* doc = nullptr;
    C_Item* a = nullptr;
    C_Item* b = nullptr;
};

TEST_F(FormulaWizardWiringTest, OkWritesThePickedFormulaAsOneUndoStep) {
    open();
    EXPECT_FALSE(enabled(pw::cmd::Formula));
    view->Select(a, true);
    ASSERT_TRUE(enabled(pw::cmd::Formula));
    ASSERT_TRUE(app->Router().Execute(pw::cmd::Formula));
    C_FormulaWizDlg* dlg = wizard();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(view->IsFormulaPick());
    EXPECT_EQ(dlg->FormulaEdit()->toPlainText(), QStringLiteral("1+1"));
    // While the wizard is up, the command and the design commands are off.
    EXPECT_FALSE(enabled(pw::cmd::Formula));
    EXPECT_FALSE(enabled(pw::cmd::EditDelete));

    // Double clicks pick references to other fields; the field being written is not one of them.
    dlg->FormulaEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(dlg->FormulaEdit(), "+");
    doubleClick(a);
    doubleClick(b);
    // Only the second double click adds a reference, "#" and the field's id; for an id of 7 the
    // text would be "1+1+#7".
    const QString formula = QStringLiteral("1+1+#%1").arg(b->GetColumn()->GetFieldId());
    EXPECT_EQ(dlg->FormulaEdit()->toPlainText(), formula);

    QTest::mouseClick(dlg->control<QPushButton>(1), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(view->IsFormulaPick());
    EXPECT_TRUE(enabled(pw::cmd::Formula));
    EXPECT_EQ(a->GetColumn()->GetFormulaText(), formula);
    EXPECT_TRUE(doc->IsModified());

    // The typing and the pick were separate edits in the wizard, yet they count as one step in the
    // page's undo list, and a single undo restores "1+1".
    C_URManager* undo = doc->GetFirstPage()->GetUndoManager();
    EXPECT_EQ(undo->GetUndoCount(), 1);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::EditUndo));
    EXPECT_EQ(a->GetColumn()->GetFormulaText(), QStringLiteral("1+1"));
    EXPECT_FALSE(undo->CanUndo());
}

TEST_F(FormulaWizardWiringTest, CancelChangesNothingAndTheWizardGoesWithItsWindow) {
    open();
    view->Select(a, true);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::Formula));
    // A QPointer turns null when its dialog is destroyed, which is what the last check relies on.
    QPointer<C_FormulaWizDlg> dlg = wizard();
    ASSERT_TRUE(dlg);
    dlg->FormulaEdit()->setPlainText(QStringLiteral("0"));
    QTest::mouseClick(dlg->control<QPushButton>(2), Qt::LeftButton);
    EXPECT_FALSE(view->IsFormulaPick());
    EXPECT_EQ(a->GetColumn()->GetFormulaText(), QStringLiteral("1+1"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetFirstPage()->GetUndoManager()->GetUndoCount(), 0);

    // The command shows the same wizard again, for the field selected now.
    view->Select(a, false);
    view->Select(b, true);
    ASSERT_TRUE(app->Router().Execute(pw::cmd::Formula));
    EXPECT_EQ(wizard(), dlg.data());
    EXPECT_EQ(dlg->GetTargetField(), b);
    EXPECT_TRUE(dlg->FormulaEdit()->toPlainText().isEmpty());

    // Closing the form window takes the wizard with it.
    active()->close();
    EXPECT_TRUE(windows().empty());
    // Deferred deletions wait for an event loop that is not running here, so they are delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dlg);
}

} // namespace
