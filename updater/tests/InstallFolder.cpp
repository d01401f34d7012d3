/*
 * Reads the direct entries of one folder into a map that tests compare as a whole.
 */
#include "updater/tests/InstallFolder.h"

#include <QDir>

#include <sys/stat.h>

namespace pwupdate::test {

FolderSnapshot snapshot(const QString& folder) {
    FolderSnapshot result;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(dir.filePath(name));
        FileState state;
        struct stat st;
        // lstat gives the mode of a link itself, not of its target.
        if (::lstat(QFile::encodeName(file.fileName()).constData(), &st) == 0)
            state.mode = st.st_mode & 07777;
        // A subfolder lands in the else branch, so changes inside it go unseen.
        if (file.open(QIODevice::ReadOnly))
            state.bytes = file.readAll();
        else
            state.bytes = "<not a readable file>";
        result.insert(name, state);
    }
    return result;
}

} // namespace pwupdate::test
