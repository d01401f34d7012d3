#include "ShellDialogTestSupport.h"

#include "app/shell/dialogs/SplashWnd.h"
#include "app/shell/dialogs/TipDlg.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

const QColor kSplash(255, 0, 255);
const QColor kFrame(0, 160, 0);

// What the X server shows at a point of the screen (no compositor: what the user sees).
QColor screenAt(QPoint p) {
    return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0);
}

// A real click through the X server (XTest), as the user's mouse gives it.
void clickAt(QPoint p) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                                 QStringLiteral("click"), QStringLiteral("1")}),
              0);
}

class SplashOnTopTest : public ShellDialogTest {
protected:
    QString picture() {
        QImage img(240, 120, QImage::Format_RGB32);
        img.fill(kSplash);
        const QString path = dir.filePath(QStringLiteral("splsh255.bmp"));
        EXPECT_TRUE(img.save(path, "BMP"));
        return path;
    }
};

// With no window manager the last window mapped lies on top; the splash must raise itself over
// the main frame and the tip of the day that start-up shows after it, and a click must still
// reach it while the tip runs modally.
TEST_F(SplashOnTopTest, StaysAboveTheFrameAndTheTipUntilClickedAway) {
    QPointer<C_NewSplashWnd> splash = C_NewSplashWnd::Create(60000, picture());
    ASSERT_FALSE(splash.isNull());
    const QPoint centre = splash->geometry().center();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenAt(centre) == kSplash; }, 5000));

    QMainWindow frame;
    QPalette green = frame.palette();
    green.setColor(QPalette::Window, kFrame);
    frame.setPalette(green);
    frame.setAutoFillBackground(true);
    frame.setGeometry(QGuiApplication::primaryScreen()->geometry());
    frame.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenAt(QPoint(5, 5)) == kFrame; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(screenAt(centre), kSplash) << "the main frame covers the splash";

    // Start-up's tip of the day, over the frame.
    bool checked = false;
    QPointer<C_TipDlg> tip;
    QTimer::singleShot(0, &frame, [&] {
        tip = qobject_cast<C_TipDlg*>(QApplication::activeModalWidget());
        const auto check = [&] {
            ASSERT_NE(tip, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(tip));
            // The tip lies over the centre of the screen, where the splash is.
            ASSERT_TRUE(tip->frameGeometry().contains(centre));
            QTest::qWait(200);
            EXPECT_EQ(screenAt(centre), kSplash) << "the tip of the day covers the splash";
            clickAt(centre);
            EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 5000))
                << "the click did not close it";
            EXPECT_TRUE(tip->isVisible());
            checked = true;
        };
        check();
        if (tip)
            tip->reject();
    });
    C_TipDlg::ShowAtStartup(*profile, &frame);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(splash.isNull());
}

} // namespace
