#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

namespace pwupdate::test {

// Everything a folder holds, hidden files too: each name's bytes and permissions. Two snapshots
// are equal when the folder is exactly as it was.
struct FileState {
    QByteArray bytes;
    unsigned mode = 0; // the mode bits
    bool operator==(const FileState&) const = default;
};
using FolderSnapshot = QMap<QString, FileState>;

FolderSnapshot snapshot(const QString& folder);

} // namespace pwupdate::test
