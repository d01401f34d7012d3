#include "updater/Installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pwupdate {

namespace {

constexpr char kHiddenPrefix[] = ".pwupdate-";

struct Slot {
    QString target;
    QString staged; // the new bytes under a hidden name, until renamed onto target
    QString kept;   // the old bytes under a hidden name, while the installation may be undone
    bool existed = false;
    bool replaced = false; // the new bytes are at target
};

class Steps {
public:
    explicit Steps(const InstallFault& fault) : fault_(fault) {}
    // False when the test hook makes this step fail.
    bool allowed(InstallStep step, int index) const { return !(fault_ && fault_(step, index)); }

private:
    const InstallFault& fault_;
};

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString hiddenName(const QString& dir) {
    return QDir(dir).filePath(
        QLatin1String(kHiddenPrefix) +
        QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
}

// Creates an empty file of a fresh hidden name in dir, exclusively, and leaves it open in file.
bool createUnique(const QString& dir, QFile* file) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        file->setFileName(hiddenName(dir));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!QFileInfo::exists(file->fileName()))
            return false; // the folder refuses new files; another name will not help
    }
    return false;
}

bool copyInto(const QString& source, QFile* out) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out->write(buffer.constData(), n) != n)
            return false;
    }
    return out->flush();
}

// The mode bits themselves: Qt's permissions mix in what the current user may do.
bool copyMode(const QString& from, QFile* to) {
    struct stat old;
    return ::stat(encoded(from).constData(), &old) == 0 && ::fchmod(to->handle(), old.st_mode & 07777) == 0;
}

bool syncFolder(const QString& dir, const Steps& steps, int replacedSoFar) {
    if (!steps.allowed(InstallStep::SyncFolder, replacedSoFar))
        return false;
    const int fd = ::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool stage(const QString& installDir, const InstallFile& file, Slot* slot, const Steps& steps, int index) {
    const QFileInfo target(slot->target);
    slot->existed = target.exists() || target.isSymLink();
    if (slot->existed && target.isDir())
        return false;
    if (!steps.allowed(InstallStep::Stage, index))
        return false;
    QFile staged;
    if (!createUnique(installDir, &staged))
        return false;
    slot->staged = staged.fileName();
    if (!copyInto(file.source, &staged))
        return false;
    if (slot->existed && !copyMode(slot->target, &staged))
        return false;
    return steps.allowed(InstallStep::SyncFile, index) && ::fsync(staged.handle()) == 0;
}

// A second name for the old file, so that renaming the new one over it loses nothing; where the
// file system has no hard links, a copy.
bool keep(const QString& installDir, Slot* slot, const Steps& steps, int index) {
    if (!slot->existed)
        return true;
    if (!steps.allowed(InstallStep::Keep, index))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = hiddenName(installDir);
        if (::link(encoded(slot->target).constData(), encoded(name).constData()) == 0) {
            slot->kept = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    QFile copy;
    if (!createUnique(installDir, &copy))
        return false;
    slot->kept = copy.fileName();
    return copyInto(slot->target, &copy) && copyMode(slot->target, &copy) &&
           steps.allowed(InstallStep::SyncFile, index) && ::fsync(copy.handle()) == 0;
}

bool replace(Slot* slot, const Steps& steps, int index) {
    if (!steps.allowed(InstallStep::Replace, index) ||
        std::rename(encoded(slot->staged).constData(), encoded(slot->target).constData()) != 0)
        return false;
    slot->replaced = true;
    slot->staged.clear();
    return true;
}

// Puts back every replaced file, checking each step; a file whose old bytes cannot go back keeps
// them under their hidden name, which is reported and never removed here.
QList<UnrestoredFile> rollBack(const QString& installDir, QList<Slot>& entries, const Steps& steps) {
    QList<UnrestoredFile> unrestored;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        Slot& slot = entries[i];
        if (!slot.replaced)
            continue;
        const bool allowed = steps.allowed(InstallStep::Restore, int(i));
        if (slot.existed) {
            if (allowed &&
                std::rename(encoded(slot.kept).constData(), encoded(slot.target).constData()) == 0) {
                slot.kept.clear();
                slot.replaced = false;
            } else {
                unrestored.prepend({slot.target, slot.kept});
                slot.kept.clear();
            }
        } else if (allowed && ::unlink(encoded(slot.target).constData()) == 0) {
            slot.replaced = false;
        } else {
            unrestored.prepend({slot.target, QString()});
        }
    }
    // The names are right; should the flush fail, nothing better can be done than to go on.
    syncFolder(installDir, steps, 0);
    return unrestored;
}

// Removes the staged copies not renamed into place and the old bytes no longer needed.
void removeHidden(const QList<Slot>& entries, const Steps& steps) {
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Slot& slot = entries[i];
        if (!slot.staged.isEmpty())
            QFile::remove(slot.staged);
        if (!slot.kept.isEmpty() && steps.allowed(InstallStep::Discard, int(i)))
            QFile::remove(slot.kept);
    }
}

} // namespace

InstallResult installFiles(const QString& installDir, const QList<InstallFile>& files,
                           const std::function<bool()>& commit, const InstallFault& fault) {
    const Steps steps(fault);
    InstallResult result;
    QList<Slot> entries;
    entries.reserve(files.size());

    const auto fail = [&](const QString& path) {
        result.failedPath = path;
        result.unrestored = rollBack(installDir, entries, steps);
        removeHidden(entries, steps);
        return result;
    };

    for (qsizetype i = 0; i < files.size(); ++i) {
        Slot& slot = entries.emplace_back();
        slot.target = QDir(installDir).filePath(files[i].name);
        if (!stage(installDir, files[i], &slot, steps, int(i)))
            return fail(slot.target);
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!keep(installDir, &entries[i], steps, int(i)))
            return fail(entries[i].target);
    }
    if (!syncFolder(installDir, steps, 0))
        return fail(installDir);

    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!replace(&entries[i], steps, int(i)))
            return fail(entries[i].target);
    }
    if (!syncFolder(installDir, steps, int(entries.size())))
        return fail(installDir);

    if (commit && !commit()) {
        fail(QString());
        result.commitFailed = true;
        return result;
    }
    removeHidden(entries, steps); // the old bytes
    result.ok = true;
    return result;
}

bool isInstallerLeftover(const QString& fileName) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QLatin1String(kHiddenPrefix) + QStringLiteral("[0-9a-f]{16}")));
    return pattern.match(fileName).hasMatch();
}

void removeInterruptedInstall(const QString& installDir) {
    const QDir dir(installDir);
    if (installDir.isEmpty() || !dir.exists())
        return;
    const QStringList names =
        dir.entryList({QLatin1String(kHiddenPrefix) + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (isInstallerLeftover(name))
            QFile::remove(dir.filePath(name));
    }
}

} // namespace pwupdate
