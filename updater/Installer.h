#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace pwupdate {

struct InstallFile {
    QString name;   // the file's name in the installation folder
    QString source; // where its new bytes are
};

// The two steps of installing one file: staging copies its bytes beside the target under a
// temporary name; replacing renames that copy onto the target.
enum class InstallStep { Stage, Replace };

// Test hook: answers true to make the step of file `index` fail as if the disk had refused it.
using InstallFault = std::function<bool(InstallStep step, int index)>;

struct InstallResult {
    bool ok = false;
    bool commitFailed = false; // every file was in place, but commit() failed
    QString failedPath;        // the file that could not be staged or replaced
};

// Copies files into installDir so that it ends either with all of them in place and commit()
// answering true, or exactly as it was. Each file is first copied beside its target under a
// temporary name; only when all are there are the targets renamed away and the copies renamed
// into place. A replaced file's permissions go to its replacement; a new file gets the usual
// permissions of a created file. When a rename or commit() fails, every replaced file is put back
// and every new one removed. Targets that are folders are refused before anything is replaced.
InstallResult installFiles(const QString& installDir, const QList<InstallFile>& files,
                           const std::function<bool()>& commit, const InstallFault& fault = {});

} // namespace pwupdate
