/*
 * Finds the program's data files and shows help pages from them. A topic number becomes a page
 * name, dataFile() looks for it in each folder of dataDirs() in turn, and the page goes to the
 * opener that was set or else to the desktop. The folder list and the opener are shared by the
 * whole process and have no lock.
 */
#include "platform/ui/DataFiles.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace pw {

namespace {

QStringList& overrideDirs() {
    static QStringList dirs;
    return dirs;
}

UrlOpener& opener() {
    static UrlOpener o;
    return o;
}

} // namespace

QStringList dataDirs() {
    // A list that was set replaces the built-in folders entirely; setting an empty one brings them
    // back.
    if (!overrideDirs().isEmpty())
        return overrideDirs();
    const QString appDir = QCoreApplication::applicationDirPath();
    // The order matters, as the first folder that has the file wins.
    QStringList dirs{QDir::cleanPath(appDir + QStringLiteral("/../share/pagewright")),
                     QDir::cleanPath(appDir + QStringLiteral("/data"))};
#ifdef PW_SOURCE_DATA_DIR
    dirs << QStringLiteral(PW_SOURCE_DATA_DIR);
#endif
    return dirs;
}

void setDataDirs(const QStringList& dirs) {
    overrideDirs() = dirs;
}

QString dataFile(const QString& name) {
    for (const QString& dir : dataDirs()) {
        const QFileInfo info(QDir(dir), name);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

bool openHelpTopic(int contextId) {
    return openHelpPage(QStringLiteral("%1.html").arg(contextId));
}

bool openHelpPage(const QString& page) {
    const QString name = QStringLiteral("help/") + page;
    const QString path = dataFile(name);
    if (path.isEmpty()) {
        MessageBoxFromIds(str::Error, str::HelpMissing, name, mb::IconInformation);
        return false;
    }
    // Without a program that shows web pages the desktop opens nothing; the user is told where
    // the page is, so that it can be read another way.
    const bool shown = opener() ? opener()(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!shown)
        MessageBoxFromIds(str::Error, str::HelpNotShown, QDir::toNativeSeparators(path), mb::IconInformation);
    return shown;
}

// Returns the opener used so far, so that a caller can put it back. An empty one means the
// desktop.
UrlOpener setHelpOpener(UrlOpener o) {
    UrlOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

} // namespace pw
