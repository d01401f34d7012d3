#pragma once

#include <QDateTime>
#include <QString>

// The facts about one file that the open dialog shows beside its list: the size and creation
// date of any file, and for a project file (*.pwp) the comment and version written in its header.
class C_FileInfo {
public:
    explicit C_FileInfo(QString path = QString()) : m_path(std::move(path)) {}

    // Fills the texts from the file. Only a regular file is read (a FIFO or a device never
    // blocks the dialog), and at most 64 KiB of a project file; a file that cannot be opened
    // leaves every text empty.
    void Read();

    // " 1 Kb": the size in bytes divided by 1024, truncated, after a blank.
    static QString sizeText(qint64 bytes);
    // "%2d.%2d.%2d  %2d:%02d:%02d" of day, month, full year, hour, minute and second.
    static QString dateText(const QDateTime& local);

    QString m_path;
    QString m_comment;
    QString m_version;
    QString m_size;
    QString m_date;
};
