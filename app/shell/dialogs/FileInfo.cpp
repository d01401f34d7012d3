/*
 * Turns the facts about one file into display texts. Read sets size and date for a regular file it
 * can open, then walks the head of a project file line by line and gathers the lines between
 * marker texts held in the resources. It appends to the comment and version, so each object is
 * meant for a single Read.
 */
#include "app/shell/dialogs/FileInfo.h"

#include "platform/Cp1250.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kProjectHeaderLimit = 64 * 1024;

// The whole line has to equal the marker apart from case; a leading blank already prevents a
// match.
bool sameMarker(const QString& line, int stringId) {
    return line.compare(pw::Resources::string(stringId), Qt::CaseInsensitive) == 0;
}

} // namespace

QString C_FileInfo::sizeText(qint64 bytes) {
    // Whole units only: 1023 bytes give " 0 Kb" and 1536 give " 1 Kb".
    return QStringLiteral(" %1 Kb").arg(bytes / 1024);
}

QString C_FileInfo::dateText(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    // Day, month and hour are padded with blanks, minute and second with zeros: 5 March 2024,
    // 9:07:03 gives " 5. 3.2024   9:07:03".
    return QStringLiteral("%1.%2.%3  %4:%5:%6")
        .arg(d.day(), 2)
        .arg(d.month(), 2)
        .arg(d.year(), 2)
        .arg(h.hour(), 2)
        .arg(h.minute(), 2, 10, QLatin1Char('0'))
        .arg(h.second(), 2, 10, QLatin1Char('0'));
}

void C_FileInfo::Read() {
    const QFileInfo info(m_path);
    if (m_path.isEmpty() || !info.isFile())
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_size = sizeText(file.size());
    // Linux file systems may not keep a creation time; the modification time stands in for it.
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.lastModified();
    m_date = dateText(created.toLocalTime());

    if (m_path.right(3).compare(QLatin1String("pwp"), Qt::CaseInsensitive) != 0)
        return;
    const QByteArray head = file.read(kProjectHeaderLimit);
    bool inComment = false;
    bool inVersion = false;
    for (QByteArray raw : head.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = pw::fromCp1250(raw);
        // The end marker is tested before a line is added and the begin marker after, so neither
        // gets into the comment.
        if (sameMarker(line, pw::str::CommentEnd))
            inComment = false;
        else if (inComment)
            m_comment += line + QLatin1Char('\n');
        else if (sameMarker(line, pw::str::CommentBegin))
            inComment = true;

        // Tested on every line, also inside a comment; the end marker stops the walk, so nothing
        // after it is read.
        if (sameMarker(line, pw::str::VersionEnd))
            break;
        if (inVersion)
            m_version += line;
        else if (sameMarker(line, pw::str::VersionBegin))
            inVersion = true;
    }
}
