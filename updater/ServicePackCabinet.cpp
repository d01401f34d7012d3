#include "updater/ServicePackCabinet.h"

#include "platform/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>

#include <mspack.h>

#include <memory>
#include <optional>

namespace pwupdate {

namespace {

// Folder indices from this one on mark an entry that continues across cabinets.
constexpr quint16 kContinuedFolder = 0xfffd;

struct DecompressorDeleter {
    void operator()(mscab_decompressor* d) const { mspack_destroy_cab_decompressor(d); }
};
using Decompressor = std::unique_ptr<mscab_decompressor, DecompressorDeleter>;

// An open cabinet closes through the decompressor that opened it.
class OpenCabinet {
public:
    OpenCabinet(mscab_decompressor* d, const QByteArray& path) : d_(d), cab_(d->open(d, path.constData())) {}
    ~OpenCabinet() {
        if (cab_)
            d_->close(d_, cab_);
    }
    OpenCabinet(const OpenCabinet&) = delete;
    OpenCabinet& operator=(const OpenCabinet&) = delete;
    mscabd_cabinet* get() const { return cab_; }

private:
    mscab_decompressor* d_;
    mscabd_cabinet* cab_;
};

// Names carry a flag for UTF-8; without it they are in the Windows code page the service pack
// was packed under.
bool decodeName(const mscabd_file* file, QString* name) {
    const QByteArray bytes(file->filename);
    if (file->attribs & MSCAB_ATTRIB_UTF_NAME) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *name = decoder(bytes);
        return !decoder.hasError();
    }
    *name = pw::fromCp1250(bytes);
    return true;
}

// The folder index of every entry, read from the cabinet's own file table: the decompressor
// files an entry continued across cabinets under one of this cabinet's folders and does not say
// so. None when the table cannot be read.
std::optional<QList<quint16>> folderIndices(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(36);
    if (header.size() < 36)
        return std::nullopt;
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    const quint32 filesAt = qFromLittleEndian<quint32>(h + 16);
    const quint16 count = qFromLittleEndian<quint16>(h + 28);
    if (!file.seek(filesAt))
        return std::nullopt;
    // Each entry: length, offset, folder index, date, time, attributes, then the name and a zero.
    constexpr int kFixed = 16;
    constexpr int kMaxName = 1024;
    QList<quint16> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QByteArray fixed = file.read(kFixed);
        if (fixed.size() < kFixed)
            return std::nullopt;
        result.append(qFromLittleEndian<quint16>(fixed.constData() + 8));
        char c = 1;
        int length = 0;
        while (c != 0) {
            if (!file.getChar(&c) || ++length > kMaxName)
                return std::nullopt;
        }
    }
    return result;
}

CabinetContents failure(CabinetContents::Error error, const QString& detail = {}) {
    CabinetContents result;
    result.error = error;
    result.detail = detail;
    return result;
}

} // namespace

bool isSingleFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

CabinetContents readServicePack(const QString& cabinetPath, const QString& extractDir,
                                const QString& readmeName) {
    using Error = CabinetContents::Error;

    int selftest = MSPACK_ERR_OK;
    MSPACK_SYS_SELFTEST(selftest);
    if (selftest != MSPACK_ERR_OK)
        return failure(Error::Damaged);

    const QFileInfo info(cabinetPath);
    if (!info.isFile())
        return failure(Error::Damaged);
    if (info.size() > kMaxCabinetBytes)
        return failure(Error::TooLarge);

    Decompressor decompressor(mspack_create_cab_decompressor(nullptr));
    if (!decompressor)
        return failure(Error::Damaged);
    // A damaged block is an error, never skipped or repaired.
    decompressor->set_param(decompressor.get(), MSCABD_PARAM_FIXMSZIP, 0);
    decompressor->set_param(decompressor.get(), MSCABD_PARAM_SALVAGE, 0);

    const QByteArray encodedPath = QFile::encodeName(cabinetPath);
    OpenCabinet cabinet(decompressor.get(), encodedPath);
    mscabd_cabinet* cab = cabinet.get();
    if (!cab)
        return failure(Error::Damaged);
    if ((cab->flags & (MSCAB_HDR_PREVCAB | MSCAB_HDR_NEXTCAB)) || cab->next || cab->prevcab || cab->nextcab ||
        cab->set_index != 0)
        return failure(Error::MultiPart);

    // Every entry must lie in a folder of this cabinet: 0xFFFD to 0xFFFF continue an entry into or
    // from another cabinet, and any other index past the folders is no folder at all.
    const std::optional<QList<quint16>> folders = folderIndices(cabinetPath);
    if (!folders)
        return failure(Error::Damaged);
    int folderCount = 0;
    for (const mscabd_folder* folder = cab->folders; folder; folder = folder->next)
        ++folderCount;
    int fileCount = 0;
    for (const mscabd_file* file = cab->files; file; file = file->next)
        ++fileCount;
    if (folders->size() != fileCount)
        return failure(Error::Damaged);
    for (const quint16 index : *folders) {
        if (index >= kContinuedFolder)
            return failure(Error::MultiPart);
        if (index >= folderCount)
            return failure(Error::Damaged);
    }

    CabinetContents result;
    qint64 total = 0;
    QSet<QString> seen;
    for (const mscabd_file* file = cab->files; file; file = file->next) {
        if (result.files.size() >= kMaxCabinetEntries)
            return failure(Error::TooLarge);
        total += file->length;
        if (total > kMaxCabinetBytes)
            return failure(Error::TooLarge);
        QString name;
        if (!decodeName(file, &name) || !isSingleFileName(name))
            return failure(Error::BadName, name);
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded))
            return failure(Error::DuplicateName, name);
        seen.insert(folded);
        if (result.readmeIndex < 0 && folded == readmeName.toCaseFolded())
            result.readmeIndex = int(result.files.size());
        CabinetFile entry;
        entry.name = name;
        entry.size = file->length;
        entry.extractedPath = QDir(extractDir).filePath(QStringLiteral("%1.part").arg(result.files.size()));
        result.files.append(entry);
    }
    if (result.files.isEmpty())
        return failure(Error::Damaged);
    if (result.readmeIndex < 0)
        return failure(Error::NoReadme);

    qsizetype index = 0;
    for (mscabd_file* file = cab->files; file; file = file->next, ++index) {
        const CabinetFile& entry = result.files[index];
        const int status = decompressor->extract(decompressor.get(), file,
                                                 QFile::encodeName(entry.extractedPath).constData());
        // Opening or writing fails on the extraction folder's side; everything else is the cabinet's.
        if (status == MSPACK_ERR_OPEN || status == MSPACK_ERR_WRITE)
            return failure(Error::ExtractFailed);
        if (status != MSPACK_ERR_OK)
            return failure(Error::Damaged);
        if (QFileInfo(entry.extractedPath).size() != entry.size)
            return failure(Error::Damaged);
    }
    return result;
}

} // namespace pwupdate
