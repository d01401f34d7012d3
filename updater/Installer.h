#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace pwupdate {

struct InstallFile {
    QString name;   // the file's name in the installation folder
    QString source; // where its new bytes are
};

// The steps of an installation that touch the disk, in the order they run. Index: the file's,
// or for SyncFolder the number of files renamed into place so far.
enum class InstallStep {
    Stage,      // copy the new bytes beside the target under a hidden name
    SyncFile,   // flush that copy to the disk
    Keep,       // keep the old bytes under a hidden name (a hard link, else a copy)
    SyncFolder, // flush the folder's names to the disk
    Replace,    // rename the staged copy over the target
    Restore,    // undoing: rename the kept old bytes back, or remove a file that was new
    Discard,    // after success: remove the kept old bytes
};

// Test hook, asked before each step: true makes the step fail as if the disk had refused it.
using InstallFault = std::function<bool(InstallStep step, int index)>;

// A file that a failed installation could not put back: it holds the new bytes.
struct UnrestoredFile {
    QString target;
    QString oldBytes; // where its old bytes are kept; empty when the file was new
};

struct InstallResult {
    bool ok = false;
    bool commitFailed = false;        // every file was in place, but commit() failed
    QString failedPath;               // the file that could not be staged or replaced
    QList<UnrestoredFile> unrestored; // empty when the folder is as it was before
};

// Copies files into installDir so that it ends either with all of them in place and commit()
// answering true, or as it was. Each file is first copied beside its target under a hidden
// name and each old file kept under another; then each copy is renamed over its target, so that
// at every instant every target holds its old or its new bytes, whenever the run is cut short.
// A replaced file's permissions go to its replacement; a new file gets the usual permissions of a
// created file. When a step or commit() fails, every replaced file is put back and every new one
// removed; what could not be put back is listed in the result. Targets that are folders are
// refused before anything is replaced.
InstallResult installFiles(const QString& installDir, const QList<InstallFile>& files,
                           const std::function<bool()>& commit, const InstallFault& fault = {});

// True for a name installFiles gives its hidden files.
bool isInstallerLeftover(const QString& fileName);

// Removes what an interrupted installFiles left in installDir: its hidden files. The targets
// themselves already hold their old or their new bytes.
void removeInterruptedInstall(const QString& installDir);

} // namespace pwupdate
