/*
 * Answers string and icon lookups from the program's bundled resources. The first string lookup
 * parses the whole text table into a hash, which later lookups share; icons are looked up by file
 * name at each call.
 */
#include "updater/UpdaterStrings.h"

#include <QFile>
#include <QHash>

namespace pwupdate {

namespace {

// Lines of the form: id "text", with \n \t \" \\ escapes; "#" starts a comment line.
QHash<int, QString> readTable() {
    QHash<int, QString> table;
    QFile file(QStringLiteral(":/pwupdate/strings.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QString all = QString::fromUtf8(file.readAll());
    for (const QString& rawLine : all.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype quote = line.indexOf(QLatin1Char('"'));
        // The length test refuses a line whose only quote is both the opening and the closing one.
        if (quote < 0 || !line.endsWith(QLatin1Char('"')) || line.size() - quote < 2)
            continue;
        bool ok = false;
        const int id = line.left(quote).trimmed().toInt(&ok);
        if (!ok)
            continue;
        // For 5 "Hi" the quote is at 2 and the size is 6, so two characters are taken from
        // position 3.
        const QString body = line.mid(quote + 1, line.size() - quote - 2);
        QString text;
        for (qsizetype i = 0; i < body.size(); ++i) {
            QChar c = body[i];
            // Any other escaped character stands for itself, which covers quotes and backslashes;
            // a lone backslash at the end is kept.
            if (c == QLatin1Char('\\') && i + 1 < body.size()) {
                const QChar e = body[++i];
                c = e == QLatin1Char('n') ? QChar(u'\n') : e == QLatin1Char('t') ? QChar(u'\t') : e;
            }
            text.append(c);
        }
        // If an id occurs twice, the later line wins.
        table.insert(id, text);
    }
    return table;
}

const QHash<int, QString>& table() {
    static const QHash<int, QString> strings = readTable();
    return strings;
}

} // namespace

QString string(int id) {
    return table().value(id);
}

bool hasString(int id) {
    return table().contains(id);
}

QIcon icon(int id) {
    const QString path = QStringLiteral(":/pwupdate/icons/%1.svg").arg(id);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace pwupdate
