/*
 * Decides whether an installation can be updated and carries the update out, reporting through
 * texts, flags and callbacks instead of widgets. OnInitDialog has to come first: it fills the
 * texts, enables Install if the registry names an installation folder, and clears leftovers of a
 * killed run. OnInstall then extracts the cabinet into a temporary folder, checks that the
 * settings can be written, and hands the files to installFiles together with recordVersion. Any
 * refusal on the way ends in one place that sets the status and tells the user what state the
 * files are in. An object performs one run at most.
 */
#include "updater/UpdateLogic.h"

#include "platform/Registry.h"
#include "updater/ServicePackCabinet.h"
#include "updater/UpdaterIds.h"
#include "updater/UpdaterStrings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <iterator>
#include <unistd.h>

namespace pwupdate {

namespace {

// A refused name may hold control characters; the message shows them as "?".
QString printable(QString name) {
    // A name with a line break in it, such as a, newline, b, becomes a?b and cannot add lines to
    // the message.
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return name;
}

QString cabinetReason(const CabinetContents& contents) {
    using Error = CabinetContents::Error;
    switch (contents.error) {
    case Error::None:
        return {};
    case Error::Damaged:
        return string(IDS_CABINET_DAMAGED);
    case Error::MultiPart:
        return string(IDS_CABINET_MULTIPART);
    case Error::TooLarge:
        return string(IDS_CABINET_TOO_LARGE);
    case Error::BadName:
        return string(IDS_CABINET_BAD_NAME) + QLatin1Char(' ') + printable(contents.detail);
    case Error::DuplicateName:
        return string(IDS_CABINET_DUPLICATE) + QLatin1Char(' ') + contents.detail;
    case Error::NoReadme:
        return string(IDS_CABINET_NO_README);
    case Error::ExtractFailed:
        return string(IDS_EXTRACT_FAILED);
    }
    // The switch covers each enumerator, so this is reached only by a value outside the
    // enumeration.
    return string(IDS_CABINET_DAMAGED);
}

} // namespace

// The registry pointer gets no default and is used without a test, so the caller must set it and
// keep it alive as long as this object. The message and showStatus callbacks may stay empty.
C_UpdateLogic::C_UpdateLogic(UpdateEnvironment environment) : env_(std::move(environment)) {
    if (!env_.openUrl)
        env_.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void C_UpdateLogic::message(const QString& text) {
    if (env_.message)
        env_.message(text);
}

void C_UpdateLogic::showStatus() {
    if (env_.showStatus)
        env_.showStatus();
}

void C_UpdateLogic::OnInitDialog() {
    m_strTitle = string(IDS_TITLE);
    m_strTarget = string(IDS_TARGET);
    m_strTargetVersion = string(IDS_TARGET_VERSION);
    m_strStatus = string(IDS_ASK_UPDATE);
    // The check compares with m_strTargetVersion and overwrites m_strStatus when it fails, so both
    // must be set before it. Cleaning up comes after it because it needs the folder the check
    // finds.
    installEnabled_ = CheckInstallation();
    removeInterruptedRun();
}

// A run that was killed (a power cut, a logout) leaves its extraction folder and hidden files
// beside the targets; the targets themselves hold their old or their new bytes.
void C_UpdateLogic::removeInterruptedRun() {
    const QDir temp(QDir::tempPath());
    const QFileInfoList folders = temp.entryInfoList({QString::fromUtf16(kExtractPrefix) + u'*'},
                                                     QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    // The array size counts the terminating null, hence the minus one: 10 - 1 + 6 asks for names
    // of exactly 15 characters. Name, owner and marker file must all match before a folder is
    // deleted with its contents.
    for (const QFileInfo& folder : folders) {
        // Only folders of this user's runs: the temporary folder may be shared, and a folder of the
        // user's own may have a name of the same shape.
        if (folder.fileName().size() == qsizetype(std::size(kExtractPrefix)) - 1 + 6 &&
            folder.ownerId() == ::getuid() &&
            QFileInfo(QDir(folder.absoluteFilePath()).filePath(QString::fromUtf16(kExtractMarker))).isFile())
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
    // Without a passed check m_strInstallDir may be empty or hold an error text, so it must not be
    // used as a folder.
    if (installEnabled_)
        removeInterruptedInstall(m_strInstallDir);
}

bool C_UpdateLogic::CheckInstallation() {
    pw::Registry& registry = *env_.registry;
    const std::optional<QString> version = registry.readString(pw::Registry::kRegistration, kCurrentVersion);
    // Only an exact match with the target version adds the edition name; another non-empty version
    // is shown as it was read, and a missing or empty one leaves the text blank. None of these
    // cases affects the result of the check.
    if (version && *version == m_strTargetVersion)
        m_strInstalled =
            QStringLiteral("Pagewright %1 %2").arg(m_strTargetVersion, QString::fromUtf16(kEditionName));
    else if (version && !version->isEmpty())
        m_strInstalled = QStringLiteral("Pagewright %1").arg(*version);
    else
        m_strInstalled.clear();

    bool ok = true;
    if (!registry.keyExists(pw::Registry::kPath)) {
        message(string(IDS_NO_INSTALLATION));
        ok = false;
    } else {
        // An empty path would name no folder at all: it counts as missing.
        const std::optional<QString> path = registry.readString(pw::Registry::kPath, kMainAppPath);
        if (!path || path->isEmpty()) {
            // The folder's label shows the error text in place of a path.
            m_strInstallDir = string(IDS_NO_PATH);
            message(m_strInstallDir);
            ok = false;
        } else {
            m_strInstallDir = *path;
        }
    }
    if (!ok)
        m_strStatus = string(IDS_CANNOT_UPDATE);
    return ok;
}

void C_UpdateLogic::refuse(const QString& reason, const QList<UnrestoredFile>& unrestored) {
    m_strStatus = string(IDS_CANNOT_UPDATE);
    showStatus();
    // An empty list means that no file was left in a changed state, so the user is told that
    // nothing changed. Otherwise each file gets a line of its own: either its old bytes are kept
    // at a named path, or, with oldBytes empty, it is a new file that could not be removed.
    if (unrestored.isEmpty()) {
        message(reason + QStringLiteral("\n\n") + string(IDS_NOTHING_CHANGED));
        return;
    }
    QString text = reason + QStringLiteral("\n\n") + string(IDS_NOT_RESTORED);
    for (const UnrestoredFile& file : unrestored) {
        text += QStringLiteral("\n") + QDir::toNativeSeparators(file.target) + QStringLiteral(" – ");
        text += file.oldBytes.isEmpty()
                    ? string(IDS_NEW_FILE_NOT_REMOVED)
                    : string(IDS_OLD_BYTES_IN) + u' ' + QDir::toNativeSeparators(file.oldBytes);
    }
    message(text + QStringLiteral("\n\n") + string(IDS_SAVE_OLD_BYTES));
}

// The version is written only once the files are in place; a settings file that cannot be
// written must stop the update before anything is touched.
bool C_UpdateLogic::settingsWritable() const {
    QFileInfo info(env_.registry->settingsFile());
    // A folder lying at the settings path is refused even if it is writable.
    if (info.exists())
        return info.isFile() && info.isWritable();
    QDir dir = info.absoluteDir();
    while (!dir.exists()) {
        if (!dir.cdUp())
            return false;
    }
    return QFileInfo(dir.absolutePath()).isWritable();
}

// Runs as the callback given to installFiles, which turns a false result into a refusal of the
// whole update. Writing alone proves nothing; sync tells whether the value was stored.
bool C_UpdateLogic::recordVersion() {
    pw::Registry& registry = *env_.registry;
    const bool keyExisted = registry.keyExists(pw::Registry::kRegistration);
    const std::optional<QString> old = registry.readString(pw::Registry::kRegistration, kCurrentVersion);
    registry.writeString(pw::Registry::kRegistration, kCurrentVersion, m_strTargetVersion);
    if (registry.sync())
        return true;
    // The registry object still holds the new version after a failed sync, and a later sync could
    // store it, so an earlier value is written back and a key created here is removed.
    if (old)
        registry.writeString(pw::Registry::kRegistration, kCurrentVersion, *old);
    else if (!keyExisted)
        registry.removeKey(pw::Registry::kRegistration);
    return false;
}

void C_UpdateLogic::OnInstall() {
    // Message boxes may let further clicks in during a run, so a second call is turned away here.
    // installEnabled_ is not set again afterwards.
    if (!installEnabled_ || installing_ || finished_)
        return;
    installing_ = true;
    m_strStatus = string(IDS_UPDATING);
    installEnabled_ = false;
    closeEnabled_ = false;
    showStatus();

    const QString cabinet = QDir(env_.servicePackFolder).filePath(QString::fromUtf16(kCabinetName));
    if (!QFileInfo(cabinet).isFile()) {
        message(string(IDS_NO_CABINET));
        installing_ = false;
        finished_ = true;
        return;
    }

    // The lambda lets each refusal return early and still reach the flags below it. Leaving it
    // also destroys extractDir, which removes the extracted files, so everything that reads them
    // must stay inside.
    [&] {
        QTemporaryDir extractDir(
            QDir(QDir::tempPath()).filePath(QString::fromUtf16(kExtractPrefix) + QStringLiteral("XXXXXX")));
        if (!extractDir.isValid())
            return refuse(string(IDS_EXTRACT_FAILED));
        // The marker is written before extraction starts, so that a run killed halfway through is
        // recognised by removeInterruptedRun next time.
        QFile marker(QDir(extractDir.path()).filePath(QString::fromUtf16(kExtractMarker)));
        if (!marker.open(QIODevice::WriteOnly))
            return refuse(string(IDS_EXTRACT_FAILED));
        marker.close();
        const CabinetContents contents =
            readServicePack(cabinet, extractDir.path(), QString::fromUtf16(kReadmeName));
        if (contents.error != CabinetContents::Error::None)
            return refuse(cabinetReason(contents));
        if (!settingsWritable())
            return refuse(string(IDS_VERSION_NOT_WRITTEN));

        // The cabinet's name becomes the name in the installation folder, while the bytes come
        // from the differently named extracted file.
        QList<InstallFile> files;
        for (const CabinetFile& file : contents.files)
            files.append({file.name, file.extractedPath});
        const InstallResult result = installFiles(
            m_strInstallDir, files, [this] { return recordVersion(); }, env_.fault);
        // Tested first because a version that could not be recorded has its own text, without a
        // file path.
        if (result.commitFailed)
            return refuse(string(IDS_VERSION_NOT_WRITTEN), result.unrestored);
        if (!result.ok)
            return refuse(string(IDS_COPY_FAILED) + QLatin1Char('\n') +
                              QDir::toNativeSeparators(result.failedPath),
                          result.unrestored);

        m_strStatus = string(IDS_UPDATED);
        showStatus();
        message(m_strStatus);
        // The entry's own name is used because it was matched ignoring case: a cabinet may hold
        // sp1_readme.txt, which a case-sensitive file system would not find under kReadmeName. The
        // installed copy is opened, since the extracted one is about to go. A failure to open it
        // is only reported; the update stands.
        const QString readme = QDir(m_strInstallDir).filePath(contents.files[contents.readmeIndex].name);
        if (!env_.openUrl(QUrl::fromLocalFile(readme)))
            message(string(IDS_README_NOT_OPENED));
    }();

    installing_ = false;
    finished_ = true;
}

} // namespace pwupdate
