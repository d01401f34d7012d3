#include "app/shell/e2e/PwSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace pw::e2e {

namespace {

// Generous: the sanitizer build starts and answers several times slower.
constexpr int kWaitMs = 60000;
// Between two keys, as a quick typist: also gives the program the time to take each one.
const QString kKeyDelay = QStringLiteral("40");

// The program and the server die with the test, whatever ends it.
void dieWithParent() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

struct FileStamp {
    ino_t inode = 0;
    qint64 mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

PwSession::PwSession() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    for (const char* sub : {"home", "home/.config", "home/.local/share", "home/.cache", "runtime"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    StartServer();
}

PwSession::~PwSession() {
    Stop(m_program);
    Stop(m_server);
}

void PwSession::Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool PwSession::StartServer() {
    // The server tells the display it chose on the descriptor given: its standard output here.
    // Without -noreset it would reset, and forget the keyboard layout, when setxkbmap leaves.
    m_server.setChildProcessModifier(dieWithParent);
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server.waitForStarted(kWaitMs)) {
        m_error = QStringLiteral("Xvfb does not start: ") + m_server.errorString();
        return false;
    }
    QByteArray number;
    QDeadlineTimer deadline(kWaitMs);
    while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(100);
        number += m_server.readAllStandardOutput();
    }
    number = number.trimmed();
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb names no display: ") +
                  QString::fromLocal8Bit(m_server.readAllStandardError());
        return false;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(number);
    // The Czech layout holds the Czech letters: xdotool finds them on keys of their own instead of
    // remapping a spare key for each one, which the program may read after the remapping is gone.
    if (!Run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("cz")})) {
        m_error = QStringLiteral("setxkbmap fails: ") + m_error;
        return false;
    }
    return true;
}

QProcessEnvironment PwSession::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    env.remove(QStringLiteral("SESSION_MANAGER"));
    // Pixels as the screen has them: the tests find the page where 96 dpi puts it.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI"})
        env.remove(QString::fromLatin1(name));
    const QString home = m_dir.filePath(QStringLiteral("home"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    return env;
}

bool PwSession::Run(const QString& program, const QStringList& arguments, QString* output, int timeoutMs) {
    QProcess process;
    process.setChildProcessModifier(dieWithParent);
    process.setProcessEnvironment(Environment());
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        m_error = program + QStringLiteral(": ") + process.errorString();
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        Stop(process);
        m_error =
            program + QStringLiteral(" ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": no answer");
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = program + QStringLiteral(" ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                  QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

bool PwSession::Xdotool(const QStringList& arguments, QString* output) {
    return Run(QStringLiteral("xdotool"), arguments, output);
}

QStringList PwSession::VisibleWindows() {
    QString out;
    // Without a pattern: every window of the process, menus included.
    Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(m_program.processId())},
            &out);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool PwSession::Start(const QString& formPath) {
    if (!m_error.isEmpty())
        return false;
    m_program.setChildProcessModifier(dieWithParent);
    m_program.setProcessEnvironment(Environment());
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.setWorkingDirectory(m_dir.path());
    // -Embedding: started by another program, so neither the splash window nor the tip shows.
    m_program.start(QStringLiteral(PW_PROGRAM), {QStringLiteral("-Embedding"), formPath});
    if (!m_program.waitForStarted(kWaitMs)) {
        m_error = QStringLiteral("pw does not start: ") + m_program.errorString();
        return false;
    }
    // The main window's title names the form once it is open.
    const QString name = QFileInfo(formPath).fileName();
    QDeadlineTimer deadline(kWaitMs);
    while (m_window.isEmpty() && !deadline.hasExpired() && m_program.state() == QProcess::Running) {
        QString out;
        if (Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                     QString::number(m_program.processId()), QStringLiteral("--name"),
                     QRegularExpression::escape(name)},
                    &out))
            m_window = out.section(QLatin1Char('\n'), 0, 0).trimmed();
        else
            QThread::msleep(100);
    }
    if (m_window.isEmpty()) {
        m_error = QStringLiteral("pw shows no window with ") + name;
        return false;
    }
    // No window manager gives the focus: the window takes it as a click on it would.
    m_error.clear();
    return Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
}

bool PwSession::Keys(const QStringList& keys) {
    return Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), kKeyDelay} + keys);
}

bool PwSession::Type(const QString& text) {
    return Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), kKeyDelay, text});
}

bool PwSession::Click(int x, int y) {
    return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x),
                    QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

bool PwSession::Drag(int x0, int y0, int x1, int y1) {
    QStringList args{QStringLiteral("mousemove"), QStringLiteral("--sync"),    QString::number(x0),
                     QString::number(y0),         QStringLiteral("mousedown"), QStringLiteral("1")};
    // In steps, as a hand moves: the program sees the drag begin and follow.
    for (int i = 1; i <= 4; ++i)
        args << QStringLiteral("mousemove") << QStringLiteral("--sync")
             << QString::number(x0 + (x1 - x0) * i / 4) << QString::number(y0 + (y1 - y0) * i / 4);
    args << QStringLiteral("mouseup") << QStringLiteral("1");
    return Xdotool(args);
}

bool PwSession::WaitForWindows(int n) {
    QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired() && Running()) {
        if (VisibleWindows().size() == n)
            return true;
        QThread::msleep(50);
    }
    if (Running())
        m_error = QStringLiteral("pw does not show %1 windows").arg(n);
    return false;
}

bool PwSession::WaitForDialogKeyboard() {
    QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired() && Running()) {
        QString focus;
        if (Xdotool({QStringLiteral("getwindowfocus")}, &focus)) {
            focus = focus.trimmed();
            if (focus != m_window && VisibleWindows().contains(focus))
                return true;
        }
        QThread::msleep(50);
    }
    if (Running())
        m_error = QStringLiteral("no dialog of pw has the keyboard");
    return false;
}

bool PwSession::Save(const QString& formPath) {
    // The form is written to a new file that replaces the old one: a new inode when it is done.
    const FileStamp before = stampOf(formPath);
    if (!Keys({QStringLiteral("ctrl+s")}))
        return false;
    QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired() && Running()) {
        const FileStamp now = stampOf(formPath);
        if (now.inode != 0 && !(now == before))
            return true;
        QThread::msleep(50);
    }
    if (Running())
        m_error = QStringLiteral("the form is not saved");
    return false;
}

bool PwSession::Running() {
    if (m_program.state() == QProcess::Running)
        return true;
    m_error = QStringLiteral("pw has ended, exit code %1").arg(m_program.exitCode());
    return false;
}

QString PwSession::Screenshot(const QString& name) {
    // Beside the test program, where ctest runs it, so that it outlives the session.
    const QString path = QDir::current().absoluteFilePath(name + QStringLiteral(".png"));
    Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    return path;
}

} // namespace pw::e2e
