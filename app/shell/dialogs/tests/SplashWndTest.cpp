/*
 * Tests the life of the splash window: it shows a picture, and goes when its time is up or when a
 * key or mouse button arrives. The tests hold the window in a QPointer, since it deletes itself,
 * and ask gone() whether the deletion has happened. Where input has to close it, a display time of
 * 60000 ms keeps the timer from doing so first. The hardest case is input that arrives during the
 * first paint, while Create is still running; an event filter produces it on purpose.
 */
#include "ShellDialogTestSupport.h"

#include "app/shell/dialogs/SplashWnd.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <functional>

class SplashWndTest : public ShellDialogTest {
protected:
    // Colour 0 of the table fills the whole image, so every pixel of the splash must be (0, 0,
    // 128). The size of 120 by 60 is what the window has to take over.
    QString picture() {
        QImage img(120, 60, QImage::Format_Indexed8);
        img.setColorTable({qRgb(0, 0, 128), qRgb(255, 255, 0)});
        img.fill(0);
        const QString path = dir.filePath(QStringLiteral("splsh255.bmp"));
        EXPECT_TRUE(img.save(path, "BMP"));
        return path;
    }
    // A window closed with deleteLater stays until its DeferredDelete event is delivered, and
    // outside an event loop nothing does that. Sending those events here makes the QPointer null
    // at once if the deletion was requested.
    static bool gone(const QPointer<C_NewSplashWnd>& splash) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return splash.isNull();
    }
};

TEST_F(SplashWndTest, ShowsThePictureAndClosesWhenItsTimeIsUp) {
    QPointer<C_NewSplashWnd> splash = C_NewSplashWnd::Create(50, picture());
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(120, 60));
    EXPECT_EQ(splash->grab().toImage().pixelColor(60, 30), QColor(0, 0, 128));
    // The picture is due to go after 50 ms; 5 seconds is only the limit for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone(splash); }, 5000));
}

TEST_F(SplashWndTest, AKeyAnywhereClosesItAndIsSwallowed) {
    QLineEdit edit;
    int shortcutRuns = 0;
    QAction action(&edit);
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    edit.addAction(&action);
    QObject::connect(&action, &QAction::triggered, [&] { ++shortcutRuns; });
    edit.show();
    edit.activateWindow();
    edit.setFocus();

    // The plain letter would end up in the line edit, Ctrl+O would trigger the action. Both have
    // to be caught, since a shortcut takes another way through Qt than typed text.
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_A), QKeyCombination(Qt::CTRL | Qt::Key_O)}) {
        QPointer<C_NewSplashWnd> splash = C_NewSplashWnd::Create(60000, picture());
        ASSERT_FALSE(splash.isNull());
        QTest::keyClick(&edit, key.key(), key.keyboardModifiers());
        EXPECT_TRUE(gone(splash));
    }
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(shortcutRuns, 0);
    // Once the splash is gone, keys reach the program again.
    QTest::keyClick(&edit, Qt::Key_B);
    EXPECT_EQ(edit.text(), QStringLiteral("b"));
}

// While a modal dialog is open, keys belong to it: the letter arrives and the splash stays. A
// click on the picture still closes it.
TEST_F(SplashWndTest, AModalDialogKeepsItsKeys) {
    QDialog dlg;
    QLineEdit* edit = new QLineEdit(&dlg);
    dlg.setModal(true);
    dlg.show();
    edit->setFocus();
    QPointer<C_NewSplashWnd> splash = C_NewSplashWnd::Create(60000, picture());
    ASSERT_FALSE(splash.isNull());
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    EXPECT_FALSE(gone(splash));
    QTest::mouseClick(splash.data(), Qt::LeftButton);
    EXPECT_TRUE(gone(splash));
}

TEST_F(SplashWndTest, AnyMouseButtonOnThePictureClosesIt) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QPointer<C_NewSplashWnd> splash = C_NewSplashWnd::Create(60000, picture());
        ASSERT_FALSE(splash.isNull());
        QTest::mouseClick(splash.data(), button, {}, QPoint(10, 10));
        EXPECT_TRUE(gone(splash));
    }
}

// Showing the splash paints it at once, which lets waiting input through: a key or click that
// arrives then closes the splash before Create returns.
TEST_F(SplashWndTest, InputDuringTheFirstPaintClosesItSafely) {
    QLineEdit edit;
    edit.show();
    // Counts the splash windows that are still alive. A null QPointer alone does not show this,
    // because it is also null when Create returned nothing.
    const auto splashes = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<C_NewSplashWnd*>(w) != nullptr;
        return n;
    };
    // Delivers an event to the splash as its first paint begins.
    struct OnFirstPaint : QObject {
        // Makes the event only when it is needed; it must be on the heap, because postEvent takes
        // ownership of it.
        std::function<QEvent*()> make;
        bool done = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (!done && event->type() == QEvent::Paint && qobject_cast<C_NewSplashWnd*>(watched)) {
                // One event is enough: without the flag each further paint would post another.
                done = true;
                // Posted, not sent: the event waits in the queue like real input and is handled
                // when events are next processed. Returning false lets the paint go on.
                QCoreApplication::postEvent(watched, make());
            }
            return false;
        }
    };
    struct Case {
        const char* name;
        std::function<void()> before; // posted before the splash exists
        std::function<QEvent*()> duringPaint;
        // Just the last case overrides this, with 0, so that the timer runs out during the first
        // paint.
        unsigned displayMs = 60000;
    };
    // Creates a new event on each call, since the queue deletes an event after delivery.
    const auto key = [] {
        return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    };
    // Returns a function that makes the press, with the button stored in it, to match the type of
    // duringPaint.
    const auto press = [](Qt::MouseButton b) {
        return [b] {
            return new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), b, b,
                                   Qt::NoModifier);
        };
    };
    const Case cases[] = {
        {"key waiting in the queue", [&] { QCoreApplication::postEvent(&edit, key()); }, {}},
        {"key during the paint", {}, key},
        {"left press during the paint", {}, press(Qt::LeftButton)},
        {"right press during the paint", {}, press(Qt::RightButton)},
        {"time up during the paint", {}, {}, 0},
    };
    for (const Case& c : cases) {
        OnFirstPaint hook;
        hook.make = c.duringPaint;
        // Without a maker the filter stays out: calling an empty std::function throws.
        if (c.duringPaint)
            qApp->installEventFilter(&hook);
        if (c.before)
            c.before();
        QPointer<C_NewSplashWnd> splash = C_NewSplashWnd::Create(c.displayMs, picture());
        qApp->removeEventFilter(&hook);
        // Whatever Create answered, the input closed the splash and nothing of it stays.
        QCoreApplication::processEvents();
        // Events left in the queue are delivered first, so that a close still waiting there can
        // request the deletion that gone() then carries out.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(gone(splash)) << c.name;
        EXPECT_EQ(splashes(), 0) << c.name;
        // The waiting key was addressed to the line edit, so an empty text shows that it was
        // swallowed there too.
        EXPECT_EQ(edit.text(), QString()) << c.name;
    }
}

TEST_F(SplashWndTest, NoPictureNoSplash) {
    EXPECT_EQ(C_NewSplashWnd::Create(3000, dir.filePath(QStringLiteral("missing.bmp"))), nullptr);
    // The contents start like a bitmap but cannot be decoded, so an existing file is not enough
    // for a splash.
    const QString junk = writeFile(QStringLiteral("junk.bmp"), QByteArray("BM not a picture"));
    EXPECT_EQ(C_NewSplashWnd::Create(3000, junk), nullptr);
}
