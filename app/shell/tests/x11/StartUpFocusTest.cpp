#include "ShellTestSupport.h"

#include "app/shell/dialogs/TipDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// On the X server of these tests no window manager hands the keyboard to a window that shows or
// to the one below a dialog that closes: the program does it.
class StartUpFocusTest : public ShellTest {};

TEST_F(StartUpFocusTest, TheMainFrameHasTheKeyboardAfterStartUpAndAfterTheTip) {
    struct Case {
        const char* name;
        bool tip;
    };
    for (const Case c : {Case{"without the tip", false}, Case{"after the tip", true}}) {
        SCOPED_TRACE(c.name);
        bool tipShown = false;
        hooks.showTipAtStartup = {};
        if (c.tip)
            hooks.showTipAtStartup = [&](QWidget* parent) {
                QTimer::singleShot(0, [&] {
                    QWidget* tip = QApplication::activeModalWidget();
                    ASSERT_NE(qobject_cast<C_TipDlg*>(tip), nullptr);
                    tipShown = QTest::qWaitForWindowActive(tip);
                    QTest::keyClick(tip, Qt::Key_Escape);
                });
                C_TipDlg::ShowAtStartup(*app->Registry(), parent);
            };
        ASSERT_TRUE(start());
        EXPECT_EQ(tipShown, c.tip);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame(); }, 5000));
        quit();
    }
}

} // namespace
