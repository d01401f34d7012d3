/*
 * Tests the tip-of-the-day dialog together with the tip state it keeps in the profile. Each test
 * has a fresh profile, so the tips start at the top and the start-up option at its default. The
 * dialogs are built and destroyed in inner blocks, because the position of the next tip is stored
 * on destruction and the following dialog goes on from it. Two tests pass a file of their own; the
 * start-up test uses the program's tips file.
 */
#include "ShellDialogTestSupport.h"

#include "app/shell/dialogs/TipDlg.h"
#include "platform/Cp1250.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TipDlgTest : public ShellDialogTest {
protected:
    // Two tips after one comment line, which must be skipped. The text is stored in Windows-1250,
    // so the Czech letters also check the decoding.
    QString tipsFile() {
        return writeFile(
            QStringLiteral("tips.txt"),
            pw::toCp1250(QStringLiteral(";tipy\r\nPrvní tip s háčky a čárkami.\r\nDruhý tip.\r\n")));
    }
};

TEST_F(TipDlgTest, ShowsTheTipAndTheNextOneAndStoresTheOptionOnlyOnClose) {
    const QString path = tipsFile();
    {
        C_TipDlg dlg(*profile, nullptr, path);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tip dne"));
        EXPECT_EQ(dlg.tipLabel()->text(), QStringLiteral("První tip s háčky a čárkami."));
        EXPECT_TRUE(dlg.startupCheck()->isChecked());
        EXPECT_EQ(dlg.startupCheck()->text(), QStringLiteral("&Ukaž tipy při startu"));
        // Has to hold before the click: a disabled button ignores it, and the label check would
        // then fail for a less obvious reason.
        ASSERT_TRUE(dlg.nextButton()->isEnabled());
        QTest::mouseClick(dlg.nextButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.tipLabel()->text(), QStringLiteral("Druhý tip."));

        // The tip area is white, with the heading beside the picture.
        const QImage area = dlg.control<QWidget>(1000)->grab().toImage();
        EXPECT_EQ(area.pixelColor(area.width() - 4, area.height() - 4), QColor(Qt::white));
        EXPECT_EQ(dlg.tipLabel()->grab().toImage().pixelColor(1, 1), QColor(Qt::white));

        QTest::mouseClick(dlg.startupCheck(), Qt::LeftButton);
        QTest::keyClick(&dlg, Qt::Key_Escape); // closing without "Zavřít" stores nothing
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // The default of -1 comes back, so the value was never written; a stored option would be 0 or
    // 1.
    EXPECT_EQ(profile->profileInt(u"Tip", u"StartUp", -1), -1);
    {
        // The first dialog read both tips, so the stored position is the end of the file.
        C_TipDlg dlg(*profile, nullptr, path);
        dlg.show();
        // The third construction wraps round to the first tip.
        EXPECT_EQ(dlg.tipLabel()->text(), QStringLiteral("První tip s háčky a čárkami."));
        QTest::mouseClick(dlg.startupCheck(), Qt::LeftButton);
        QTest::mouseClick(dlg.control<QPushButton>(1), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // The box starts ticked, one click clears it, and a cleared box is stored as 1.
    EXPECT_EQ(profile->profileInt(u"Tip", u"StartUp", -1), 1);
}

TEST_F(TipDlgTest, MissingFileDisablesTheNextTip) {
    C_TipDlg dlg(*profile, nullptr, dir.filePath(QStringLiteral("none.txt")));
    dlg.show();
    EXPECT_FALSE(dlg.nextButton()->isEnabled());
    // The label shows the message in place of a tip, so the dialog still opens without its file.
    EXPECT_EQ(dlg.tipLabel()->text(), QStringLiteral("Tips file does not exist in the prescribed directory"));
}

TEST_F(TipDlgTest, StartUpWithTipsSwitchedOffStillMovesOnByOneTip) {
    // The value 1 switches the tips off.
    profile->writeProfileInt(u"Tip", u"StartUp", 1);
    C_TipDlg::ShowAtStartup(*profile); // returns at once: nothing is shown
    // The default of -1 would fail the next check, so a result above 0 proves that the position
    // was stored, although no dialog appeared.
    const int first = profile->profileInt(u"Tip", u"FilePos", -1);
    EXPECT_GT(first, 0);
    C_TipDlg::ShowAtStartup(*profile);
    // The position grows again as long as the file has a second tip before it wraps round.
    EXPECT_GT(profile->profileInt(u"Tip", u"FilePos", -1), first);
    EXPECT_TRUE(boxes.empty());
}
