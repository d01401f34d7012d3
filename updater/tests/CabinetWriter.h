#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QtGlobal>

namespace pwupdate::test {

// One entry of a cabinet built by writeCabinet.
struct CabEntry {
    QByteArray name; // the stored name bytes
    QByteArray data;
    quint16 attribs = 0x20; // archive
    quint16 folder = 0;     // the folder index written; 0xFFFD to 0xFFFF continue across cabinets
};

struct CabOptions {
    quint16 flags = 0;         // 1 continued from a previous cabinet, 2 continued in a next one
    int badChecksumBlock = -1; // this data block's checksum is off by one
    int blockSize = 32768;     // bytes per stored block, at most 32768
    qint64 firstLength = -1;   // the length the first entry claims, when not its data's
    int setIndex = -1;         // the cabinet's number in its set, when not the one its flags imply
};

// The checksum of a cabinet's data block over bytes, seeded with seed.
quint32 cabChecksum(const QByteArray& bytes, quint32 seed);

// A cabinet with one folder of stored (uncompressed) blocks holding the entries in order, laid out
// byte by byte: header, folder, file entries, data blocks with their checksums.
QByteArray writeCabinet(const QList<CabEntry>& entries, const CabOptions& options = {});

// A service pack as the tests use it: the readme and the given files.
QList<CabEntry> servicePack(const QList<CabEntry>& files);

bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace pwupdate::test
