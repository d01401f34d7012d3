#pragma once

#include <QList>
#include <QString>

namespace pwupdate {

// What a service pack's cabinet was found to hold, read and checked as a whole.
struct CabinetFile {
    QString name;          // the entry's name, a single file name
    QString extractedPath; // its extracted bytes in the extraction folder
    qint64 size = 0;
};

struct CabinetContents {
    enum class Error {
        None,
        Damaged,       // not a cabinet, cut short, bad checksum, bad data
        MultiPart,     // part of a cabinet set
        TooLarge,      // more than kMaxEntries entries or kMaxBytes of data
        BadName,       // a name that is not a single file name (detail: the name)
        DuplicateName, // two entries of one name, case ignored (detail: the name)
        NoReadme,      // the readme is not among the entries
        ExtractFailed, // the extraction folder could not be written
    };
    Error error = Error::None;
    QString detail;
    QList<CabinetFile> files; // in the cabinet's order; empty unless error is None
    int readmeIndex = -1;     // the readme's entry in files
};

inline constexpr int kMaxCabinetEntries = 10000;
inline constexpr qint64 kMaxCabinetBytes = qint64(1) << 30;

// True for a name that can only mean a file directly in the installation folder: not empty, not
// "." or "..", without "/", "\", ":" and control characters.
bool isSingleFileName(const QString& name);

// Opens the cabinet, checks its headers and every entry's name, then extracts every entry into
// extractDir (which must exist) under names of its own, so that every data block's checksum is
// verified. Returns the files only when all of this succeeded; readmeName is compared with the
// entries' names ignoring case.
CabinetContents readServicePack(const QString& cabinetPath, const QString& extractDir,
                                const QString& readmeName);

} // namespace pwupdate
