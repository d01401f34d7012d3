#include "updater/Installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace pwupdate {

namespace {

struct Slot {
    QString target;
    QString staged; // the new bytes under a temporary name, until renamed onto target
    QString backup; // reserved name the old target moves to while the new one is in place
    bool existed = false;
    bool movedAway = false; // the old target is at backup
    bool replaced = false;  // the new file is at target
};

bool renameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Creates an empty file of a fresh name in dir, exclusively, and leaves it open in file.
bool createUnique(const QString& dir, QFile* file) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".pwupdate-%1")
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        file->setFileName(QDir(dir).filePath(name));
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
    return out->flush() && ::fsync(out->handle()) == 0;
}

bool stage(const QString& installDir, const InstallFile& file, Slot* slot) {
    const QFileInfo target(slot->target);
    slot->existed = target.exists() || target.isSymLink();
    if (slot->existed && target.isDir())
        return false;

    QFile staged;
    if (!createUnique(installDir, &staged))
        return false;
    slot->staged = staged.fileName();
    if (!copyInto(file.source, &staged))
        return false;
    // The mode bits themselves: Qt's permissions mix in what the current user may do.
    struct stat old;
    if (slot->existed && ::stat(QFile::encodeName(slot->target).constData(), &old) == 0 &&
        ::fchmod(staged.handle(), old.st_mode & 07777) != 0)
        return false;
    staged.close();

    if (slot->existed) {
        QFile backup;
        if (!createUnique(installDir, &backup))
            return false;
        slot->backup = backup.fileName();
    }
    return true;
}

bool replace(Slot* slot) {
    if (slot->existed) {
        if (!renameOver(slot->target, slot->backup))
            return false;
        slot->movedAway = true;
    }
    if (!renameOver(slot->staged, slot->target))
        return false;
    slot->replaced = true;
    slot->staged.clear();
    return true;
}

void rollBack(QList<Slot>& entries) {
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        Slot& slot = entries[i];
        if (slot.movedAway) {
            // Should the old file fail to go back, it stays under its backup name, never removed.
            renameOver(slot.backup, slot.target);
            slot.backup.clear();
        } else if (slot.replaced) {
            QFile::remove(slot.target);
        }
    }
}

void removeLeftovers(const QList<Slot>& entries) {
    for (const Slot& slot : entries) {
        if (!slot.staged.isEmpty())
            QFile::remove(slot.staged);
        if (!slot.backup.isEmpty())
            QFile::remove(slot.backup);
    }
}

} // namespace

InstallResult installFiles(const QString& installDir, const QList<InstallFile>& files,
                           const std::function<bool()>& commit, const InstallFault& fault) {
    InstallResult result;
    QList<Slot> entries;
    entries.reserve(files.size());

    for (qsizetype i = 0; i < files.size(); ++i) {
        Slot& slot = entries.emplace_back();
        slot.target = QDir(installDir).filePath(files[i].name);
        if ((fault && fault(InstallStep::Stage, int(i))) || !stage(installDir, files[i], &slot)) {
            result.failedPath = slot.target;
            removeLeftovers(entries);
            return result;
        }
    }

    for (qsizetype i = 0; i < entries.size(); ++i) {
        if ((fault && fault(InstallStep::Replace, int(i))) || !replace(&entries[i])) {
            result.failedPath = entries[i].target;
            rollBack(entries);
            removeLeftovers(entries);
            return result;
        }
    }

    if (commit && !commit()) {
        result.commitFailed = true;
        rollBack(entries);
        removeLeftovers(entries);
        return result;
    }
    removeLeftovers(entries); // the old files
    result.ok = true;
    return result;
}

} // namespace pwupdate
