/*
 * Builds small cabinet files in memory for tests, including deliberately faulty ones. writeCabinet
 * joins the entries' data, cuts it into blocks, and prepares the file table and the checksummed
 * blocks before the header, because the header needs their sizes and offsets. The options change
 * single fields and leave the rest consistent, so a test meets one fault at a time.
 */
#include "updater/tests/CabinetWriter.h"

#include <QFile>
#include <QtEndian>

namespace pwupdate::test {

namespace {

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

// XOR of the little-endian 32-bit words; the one to three bytes left over form the last word with
// the first of them highest.
quint32 cabChecksum(const QByteArray& bytes, quint32 seed) {
    quint32 sum = seed;
    const qsizetype words = bytes.size() / 4;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < words; ++i, p += 4)
        sum ^= qFromLittleEndian<quint32>(p);
    quint32 rest = 0;
    // The bytes 01 02 03 left over give 0x010203, whereas a full word is read with its first byte
    // lowest.
    switch (bytes.size() & 3) {
    case 3:
        rest |= quint32(*p++) << 16;
        [[fallthrough]];
    case 2:
        rest |= quint32(*p++) << 8;
        [[fallthrough]];
    case 1:
        rest |= *p;
    }
    return sum ^ rest;
}

QByteArray writeCabinet(const QList<CabEntry>& entries, const CabOptions& options) {
    QByteArray folderData;
    for (const CabEntry& e : entries)
        folderData.append(e.data);
    QList<QByteArray> blocks;
    // With a block size of 32768, 70000 bytes give blocks of 32768, 32768 and 4464. The size must
    // be above zero or the loop would not advance.
    for (qsizetype at = 0; at < folderData.size(); at += options.blockSize)
        blocks.append(folderData.mid(at, options.blockSize));

    QByteArray setStrings;
    // The length is given because the text holds null bytes, at which a plain append would stop: 8
    // + 1 + 5 + 1 is 15.
    if (options.flags & 1)
        setStrings.append("prev.cab\0disk1\0", 15);
    if (options.flags & 2)
        setStrings.append("next.cab\0disk2\0", 15);

    QByteArray files;
    quint32 offset = 0;
    for (const CabEntry& e : entries) {
        const bool first = &e == &entries.front();
        // Only the claimed length is replaced; offset still advances by the real size, so later
        // entries keep pointing at their own data.
        put32(files, quint32(first && options.firstLength >= 0 ? options.firstLength : e.data.size()));
        put32(files, offset);
        put16(files, e.folder);
        put16(files, 0x5a93); // 2025-04-19
        put16(files, 0x6000); // 12:00:00
        put16(files, e.attribs);
        files.append(e.name);
        files.append('\0');
        offset += quint32(e.data.size());
    }

    QByteArray data;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const QByteArray& block = blocks[i];
        QByteArray sizes;
        put16(sizes, quint16(block.size())); // compressed
        put16(sizes, quint16(block.size())); // uncompressed
        // The checksum covers the block first, and its result seeds the one over the two size
        // fields.
        quint32 sum = cabChecksum(sizes, cabChecksum(block, 0));
        if (i == options.badChecksumBlock)
            sum += 1;
        put32(data, sum);
        data.append(sizes);
        data.append(block);
    }

    // The fixed header takes 36 bytes and the single folder record 8, so without set strings the
    // file table starts at 44.
    const quint32 headerSize = 36 + quint32(setStrings.size());
    const quint32 filesAt = headerSize + 8;
    const quint32 dataAt = filesAt + quint32(files.size());
    QByteArray cab("MSCF", 4);
    put32(cab, 0);
    put32(cab, dataAt + quint32(data.size())); // cabinet size
    put32(cab, 0);
    put32(cab, filesAt);
    put32(cab, 0);
    cab.append(char(3)); // format 1.3
    cab.append(char(1));
    put16(cab, 1); // folders
    put16(cab, quint16(entries.size()));
    put16(cab, options.flags);
    put16(cab, 0x2212); // set id
    // An explicit index wins; otherwise a cabinet continued from a previous one is number 1 and
    // any other is 0.
    put16(cab, quint16(options.setIndex >= 0 ? options.setIndex : options.flags & 1 ? 1 : 0));
    cab.append(setStrings);
    put32(cab, dataAt);
    put16(cab, quint16(blocks.size()));
    put16(cab, 0); // stored
    cab.append(files);
    cab.append(data);
    return cab;
}

QList<CabEntry> servicePack(const QList<CabEntry>& files) {
    QList<CabEntry> all = files;
    // The readme comes last, so its index equals the number of files given.
    all.append(CabEntry{"SP1_Readme.txt", "Service Pack 1\r\n"});
    return all;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Buffered bytes may fail only when they reach the disk, so the flush is part of the result.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

} // namespace pwupdate::test
