/*
 * Tests the dialog that asks for the kind and name of a new document. Its list offers a form and a
 * project; one test checks their texts, data values and painting, down to single pixels of a
 * grabbed image. Another plays a user who picks an entry, types a name and presses Return, and
 * compares that with a cancelled dialog. The help test swaps in its own page opener and then goes
 * without it, when the recorded message box must name the page.
 */
#include "ShellDialogTestSupport.h"

#include "app/shell/dialogs/NewDlg.h"
#include "app/shell/dialogs/NewListBox.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Typed text, Czech letters included (QTest::keyClicks knows ASCII only).
void typeText(QWidget* w, const QString& text) {
    // The key code is unknown and the letter travels as the event's text, which is what a line
    // edit inserts. Each UTF-16 unit is sent as a key of its own.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class NewDlgTest : public ShellDialogTest {};

TEST_F(NewDlgTest, OffersFormThenProjectWithTheFormSelected) {
    C_NewDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Nový"));
    C_NewListBox* list = dlg.list();
    // The checks below dereference item(0) and item(1), so a wrong count has to end the test here.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Nový formulář"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Nový projekt"));
    EXPECT_EQ(list->itemData(0), 144);
    EXPECT_EQ(list->itemData(1), 191);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->toolTip(), QStringLiteral("Vyberte si, co chcete vytvořit"));
    EXPECT_EQ(dlg.nameEdit()->toolTip(), QStringLiteral("Zde napište jméno nového dokumentu"));
    EXPECT_EQ(dlg.control<QPushButton>(1)->text(), QStringLiteral("&Vytvořit"));

    // Entries are 41 pixels high, the selected one drawn in the colours for selected items.
    const QRect first = list->visualItemRect(list->item(0));
    const QRect second = list->visualItemRect(list->item(1));
    EXPECT_EQ(first.height(), 41);
    // QRect::bottom() is the last row inside the rectangle, so + 1 means the entries touch: rows 0
    // to 40, then from 41 on.
    EXPECT_EQ(second.top(), first.bottom() + 1);
    const QImage shot = list->viewport()->grab().toImage();
    // Two pixels in from the top right corner, far from the icon on the left, the entry shows its
    // plain background.
    EXPECT_EQ(shot.pixelColor(first.right() - 2, first.top() + 2),
              list->palette().color(QPalette::Highlight));
    EXPECT_EQ(shot.pixelColor(second.right() - 2, second.top() + 2), list->palette().color(QPalette::Base));
    // The icon sits 5 pixels in from the top-left corner.
    EXPECT_NE(shot.pixelColor(first.left() + 5 + 16, first.top() + 5 + 16),
              list->palette().color(QPalette::Highlight));
}

TEST_F(NewDlgTest, CreateAnswersTheChosenEntryAndTheTypedName) {
    C_NewDlg dlg;
    dlg.show();
    C_NewListBox* list = dlg.list();
    // The form is selected at first, so the click on the second entry has to change the row for
    // NewProject to come out.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(list->currentRow(), 1);
    typeText(dlg.nameEdit(), QStringLiteral("Účetní projekt"));
    QTest::keyClick(dlg.nameEdit(), Qt::Key_Return); // the default button
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selectedIndex(), C_NewDlg::NewProject);
    EXPECT_EQ(dlg.documentName(), QStringLiteral("Účetní projekt"));

    C_NewDlg cancelled;
    cancelled.show();
    QTest::mouseClick(cancelled.control<QPushButton>(2), Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    // A row is selected from the start, yet a cancelled dialog answers -1 and not 0, which would
    // mean the form.
    EXPECT_EQ(cancelled.selectedIndex(), -1);
}

TEST_F(NewDlgTest, HelpOpensTheNewDocumentPage) {
    QStringList opened;
    // Returning true tells the dialog that the page was shown, so no message box may follow.
    const pw::UrlOpener previous = pw::setHelpOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    C_NewDlg dlg;
    dlg.show();
    QTest::mouseClick(dlg.control<QPushButton>(1434), Qt::LeftButton);
    // Put back before the first ASSERT: a test that ended early would otherwise leave an opener
    // that refers to the local list.
    pw::setHelpOpener(previous);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QLatin1String("help/18000.html")));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(dlg.isVisible());

    // The desktop of the tests (like one without a browser) shows no page: a message says where
    // the page is, and the dialog stays.
    QTest::mouseClick(dlg.control<QPushButton>(1434), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    // The path caught by the first click is used to build the message expected from the second.
    EXPECT_EQ(boxes[0].text, pw::Resources::string(pw::str::HelpNotShown) +
                                 QDir::toNativeSeparators(QFileInfo(opened[0]).absoluteFilePath()));
    EXPECT_TRUE(dlg.isVisible());
}
