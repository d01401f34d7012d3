#pragma once

#include <QFile>
#include <QString>

namespace pw {
class Registry;
}

// The tips file and the tip state of the profile, without a window: the tip-of-the-day dialog
// shows what this reads. Section "Tip" of the profile holds StartUp (0 shows the tip at start-up,
// the default; 1 does not), FilePos (the byte offset of the next tip) and TimeStamp (the file's
// modification time as ctime text; a new time restarts the tips at the top).
//
// The file is Windows-1250 with CR LF line ends. A line that begins with a blank, a tab, ";" or
// the line end is no tip; the tips wrap around at the end of the file. Each construction moves
// FilePos on by one tip, also when the tip is never shown: the destructor stores the position.
class TipFile {
public:
    // Reads the profile state, opens the file (empty path: tips.txt of the program's data folder),
    // and reads the first tip.
    explicit TipFile(pw::Registry& profile, const QString& path = QString());
    ~TipFile();
    TipFile(const TipFile&) = delete;
    TipFile& operator=(const TipFile&) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    // The current tip without its line end, or the text that stands in for it: string 107 when
    // the file is missing, the no-tip text when the file holds no tip at all.
    QString tip() const { return m_tip; }
    // False when the file holds no tip line (nothing but comments and blank lines).
    bool hasTip() const { return m_hasTip; }
    void nextTip();

    bool showAtStartup() const { return m_showAtStartup; }
    void setShowAtStartup(bool show) { m_showAtStartup = show; }
    // Writes StartUp: 0 when the tip shows at start-up, else 1.
    void storeStartupOption();

    qint64 position() const { return m_file.isOpen() ? m_file.pos() : -1; }

    // The C library's ctime text of a time in local time, without its line end:
    // "Wed Jun 30 21:49:08 1993".
    static QString ctimeText(const class QDateTime& time);

private:
    bool seek(qint64 pos);

    pw::Registry& m_profile;
    QFile m_file;
    QString m_tip;
    bool m_hasTip = false;
    bool m_showAtStartup = true;
};
