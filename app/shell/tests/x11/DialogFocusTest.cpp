#include "ShellTestSupport.h"

#include "platform/ui/ResourceIds.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace {

// On the X server of these tests no window manager passes the keyboard on when a dialog closes:
// X gives it to the root window, and the program must take it back.
class DialogFocusTest : public ShellTest {
protected:
    static bool activeBecomes(QWidget* window) {
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 5000);
    }
};

// The about box from the menu's command, a dialog over it, each closed in turn: the keyboard goes
// to the dialog below, then to the main frame, so that its shortcuts work without a click.
TEST_F(DialogFocusTest, AClosingDialogGivesTheKeyboardToTheWindowBelow) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(activeBecomes(frame()));
    bool aboutActive = false;
    bool overActive = false;
    bool aboutBack = false;
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        aboutActive = about && QTest::qWaitForWindowActive(about);
        if (!about)
            return;
        QDialog over(about);
        QTimer::singleShot(0, [&] {
            overActive = QTest::qWaitForWindowActive(&over);
            QTest::keyClick(&over, Qt::Key_Escape);
        });
        over.exec();
        aboutBack = activeBecomes(about);
        QTest::keyClick(about, Qt::Key_Escape);
    });
    ASSERT_TRUE(app->Router().Execute(pw::cmd::HelpAbout));
    EXPECT_TRUE(aboutActive);
    EXPECT_TRUE(overActive);
    EXPECT_TRUE(aboutBack);
    EXPECT_TRUE(activeBecomes(frame()));
    quit();
}

} // namespace
