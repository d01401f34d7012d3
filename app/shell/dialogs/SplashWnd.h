#pragma once

#include <QBasicTimer>
#include <QSplashScreen>

// The start-up picture splsh255.bmp, centred on the screen and above every window, for a given
// time. A key press anywhere in the program (except in a modal dialog) or a mouse press on the
// picture closes it at once and is swallowed. The window deletes itself when it closes; nobody keeps a
// pointer to it.
class C_NewSplashWnd : public QSplashScreen {
    Q_OBJECT
public:
    // Builds and shows the splash; nullptr (nothing shown) when the picture cannot be loaded, or
    // when input that arrived while it was first painted has closed it already.
    // An empty path takes splsh255.bmp from the program's data folder.
    static C_NewSplashWnd* Create(unsigned displayMs = 3000, const QString& picturePath = QString());

    ~C_NewSplashWnd() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    explicit C_NewSplashWnd(const QPixmap& picture);
    void dismiss();

    QBasicTimer m_timer;
    bool m_closing = false;
};
