#include "app/shell/dialogs/SplashWnd.h"

#include "platform/ui/DataFiles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

C_NewSplashWnd* C_NewSplashWnd::Create(unsigned displayMs, const QString& picturePath) {
    const QString path = picturePath.isEmpty() ? pw::dataFile(QStringLiteral("splsh255.bmp")) : picturePath;
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path, "BMP"))
        return nullptr;
    QPointer<C_NewSplashWnd> splash = new C_NewSplashWnd(picture);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        splash->move(screen->geometry().center() - splash->rect().center());
    // The timer runs before the window shows: painting at once lets input through, and a key or
    // click may close and delete the splash before the paint returns.
    splash->m_timer.start(int(qMin<unsigned>(displayMs, INT_MAX)), splash);
    splash->show();
    if (splash)
        splash->repaint();
    return splash.data();
}

C_NewSplashWnd::C_NewSplashWnd(const QPixmap& picture) : QSplashScreen(picture, Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A splash window never takes the keyboard focus, so keys are caught on their way to any
    // window of the program.
    qApp->installEventFilter(this);
}

C_NewSplashWnd::~C_NewSplashWnd() {
    qApp->removeEventFilter(this);
}

void C_NewSplashWnd::dismiss() {
    if (m_closing)
        return;
    m_closing = true;
    m_timer.stop();
    qApp->removeEventFilter(this);
    close();
}

bool C_NewSplashWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        // Top-most, also without a window manager to keep it so: a window of the program that
        // shows later (the main frame, the tip of the day) goes below the splash once it is
        // mapped.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_closing)
                    raise();
            },
            Qt::QueuedConnection);
    }
    // A modal dialog (the tip of the day at start-up) keeps its keys; the splash then closes by
    // its time or a click.
    if (QApplication::activeModalWidget())
        return QSplashScreen::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so that the key that closes the splash runs no menu command either.
        event->accept();
        return true;
    case QEvent::KeyPress:
        dismiss();
        return true;
    default:
        return QSplashScreen::eventFilter(watched, event);
    }
}

void C_NewSplashWnd::mousePressEvent(QMouseEvent* event) {
    event->accept();
    dismiss();
}

void C_NewSplashWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        dismiss();
    else
        QSplashScreen::timerEvent(event);
}
