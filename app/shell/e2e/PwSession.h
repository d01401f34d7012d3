#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace pw::e2e {

// The program as a user has it: the built pw on an X server of its own (Xvfb on a free display,
// a Czech keyboard layout), with a temporary home and XDG folders so that no real settings are
// read or written. Keys and clicks go through the X server (XTest, by xdotool), so they pass the
// platform's translation exactly as a keyboard's do. Everything started is stopped when the
// session goes, also after a failed check.
class PwSession {
public:
    PwSession();
    ~PwSession();
    PwSession(const PwSession&) = delete;
    PwSession& operator=(const PwSession&) = delete;

    // Empty when the session is usable; otherwise what went wrong.
    const QString& Error() const { return m_error; }
    // A folder for the test's files; removed with the session.
    QString Folder() const { return m_dir.path(); }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    // Starts pw with a form, without the splash window and the tip of the day, and waits until
    // its main window shows the form and has the keyboard.
    bool Start(const QString& formPath);

    // xdotool key names, one key or chord each: "Tab", "shift+Tab", "ctrl+s", "Delete".
    bool Keys(const QStringList& keys);
    // Characters as typed on the keyboard; every one must be on the layout (Czech letters are).
    bool Type(const QString& text);
    // A left click, or a drag with the left button, at screen pixels.
    bool Click(int x, int y);
    bool Drag(int x0, int y0, int x1, int y1);
    // Ctrl+S, then waits until the form file has been written anew.
    bool Save(const QString& formPath);
    // Waits until the program shows n windows of its own (the main window, a menu, a dialog):
    // an X server delivers a click to the window that is there when the click comes.
    bool WaitForWindows(int n);
    // Waits until a window of the program other than the main window has the keyboard: a dialog
    // takes it a moment after it shows, and keys typed before go elsewhere.
    bool WaitForDialogKeyboard();

    // A picture of the screen, for a failing check.
    QString Screenshot(const QString& name);

private:
    bool StartServer();
    bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr,
             int timeoutMs = 10000);
    bool Xdotool(const QStringList& arguments, QString* output = nullptr);
    QStringList VisibleWindows();
    // False, with the reason, once the program has ended.
    bool Running();
    QProcessEnvironment Environment() const;
    static void Stop(QProcess& process);

    QTemporaryDir m_dir;
    QString m_display;
    QString m_window;
    QString m_error;
    QProcess m_server;
    QProcess m_program;
};

} // namespace pw::e2e
