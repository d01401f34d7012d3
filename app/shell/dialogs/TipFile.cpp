#include "app/shell/dialogs/TipFile.h"

#include "platform/Cp1250.h"
#include "platform/Registry.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

constexpr QStringView kSection = u"Tip";
constexpr QStringView kStartUp = u"StartUp";
constexpr QStringView kFilePos = u"FilePos";
constexpr QStringView kTimeStamp = u"TimeStamp";

// Lines are read in pieces of at most 999 bytes, each piece counting as a line.
constexpr qint64 kLineBuffer = 1000;

bool isTipLine(const QByteArray& line) {
    if (line.isEmpty())
        return false;
    const char c = line.front();
    // A CR LF pair stands for the line end; a line of only "\r\n" is an empty line.
    return c != ' ' && c != '\t' && c != '\n' && c != ';' && !line.startsWith("\r\n");
}

QString tipText(QByteArray line) {
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return pw::fromCp1250(line);
}

} // namespace

TipFile::TipFile(pw::Registry& profile, const QString& path) : m_profile(profile) {
    m_showAtStartup = m_profile.profileInt(kSection, kStartUp, 0) == 0;
    qint64 pos = m_profile.profileInt(kSection, kFilePos, 0);

    const QString name = path.isEmpty() ? pw::dataFile(QStringLiteral("tips.txt")) : path;
    // Only a regular file: a FIFO or a device named like the tips file must not hang start-up.
    if (!name.isEmpty() && QFileInfo(name).isFile()) {
        m_file.setFileName(name);
        m_file.open(QIODevice::ReadOnly);
    }
    if (!m_file.isOpen()) {
        m_tip = pw::Resources::string(pw::str::TipsFileMissing);
        return;
    }

    const QString stamp = ctimeText(QFileInfo(m_file).lastModified()).trimmed();
    if (stamp != m_profile.profileString(kSection, kTimeStamp)) {
        pos = 0;
        m_profile.writeProfileString(kSection, kTimeStamp, stamp);
    }
    // A position from an older file, or typed into the profile, never lies beyond the end.
    pos = qBound<qint64>(0, pos, m_file.size());
    if (!seek(pos))
        return;
    nextTip();
}

TipFile::~TipFile() {
    if (m_file.isOpen())
        m_profile.writeProfileInt(kSection, kFilePos, int(qMin<qint64>(m_file.pos(), INT_MAX)));
}

bool TipFile::seek(qint64 pos) {
    if (m_file.seek(pos))
        return true;
    pw::MessageBoxFromIds(pw::str::AppName, pw::str::TipsFileUnreadable);
    return false;
}

void TipFile::nextTip() {
    if (!m_file.isOpen())
        return;
    // One pass through the file at most: a file with no tip line gives no tip instead of
    // reading round and round.
    const qint64 start = m_file.pos();
    bool wrapped = false;
    char buf[kLineBuffer];
    for (;;) {
        if (wrapped && m_file.pos() >= start)
            break;
        const qint64 n = m_file.readLine(buf, kLineBuffer);
        if (n <= 0) {
            if (wrapped || !seek(0))
                break;
            wrapped = true;
            continue;
        }
        const QByteArray line(buf, int(n));
        if (isTipLine(line)) {
            m_tip = tipText(line);
            m_hasTip = true;
            return;
        }
    }
    m_hasTip = false;
    m_tip = pw::Resources::string(pw::str::TipsFileNoTip);
}

void TipFile::storeStartupOption() {
    m_profile.writeProfileInt(kSection, kStartUp, m_showAtStartup ? 0 : 1);
}

QString TipFile::ctimeText(const QDateTime& time) {
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime t = time.toLocalTime();
    const QDate d = t.date();
    const QTime h = t.time();
    if (!d.isValid())
        return {};
    return QStringLiteral("%1 %2 %3 %4:%5:%6 %7")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]), QLatin1String(months[d.month() - 1]))
        .arg(d.day(), 2)
        .arg(h.hour(), 2, 10, QLatin1Char('0'))
        .arg(h.minute(), 2, 10, QLatin1Char('0'))
        .arg(h.second(), 2, 10, QLatin1Char('0'))
        .arg(d.year());
}
