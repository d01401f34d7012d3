// The picture record stored inside form files: read directly and through the archive, paint,
// write back; the written record reads again as the same picture and the same bytes.

#include "FuzzSupport.h"
#include "PictureSupport.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pwfuzz::Init();
    const QByteArray bytes = pwfuzz::Bytes(data, size);
    CKV_Bitmap picture;
    // A negative result means the record was refused, otherwise it is the number of bytes used.
    // The cast of size below keeps the comparison signed, as -1 compared unsigned would pass for a
    // huge count.
    const long long used = picture.ReadStoredRecord(bytes.constData(), bytes.size());
    if (used > static_cast<long long>(size))
        pwfuzz::Fail("a record read more bytes than it was given");

    {
        // QBuffer wants a pointer to a QByteArray it may change, and bytes is const.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        CKV_Bitmap viaArchive;
        bool read = true;
        try {
            pw::Archive ar(&buffer, pw::Archive::Mode::Load);
            viaArchive.Serialize(ar);
        } catch (const pw::ArchiveException&) {
            read = false;
        }
        if (read != (used >= 0))
            pwfuzz::Fail("the archive and the direct reader disagree about a record");
        if (read && viaArchive.StoredRecord() != picture.StoredRecord())
            pwfuzz::Fail("the archive and the direct reader read different pictures");
    }
    // Placed after the comparison, so that refused records go through the archive as well.
    if (used < 0 || !picture.IsValid())
        return 0;

    pwfuzz::Paint(picture);
    const QByteArray record = picture.StoredRecord();
    CKV_Bitmap back;
    if (back.ReadStoredRecord(record.constData(), record.size()) != record.size())
        pwfuzz::Fail("a written record does not read back whole");
    // The comparison is between two written records, not with the input, which may spell the same
    // picture in other bytes.
    if (back.StoredRecord() != record || !pwfuzz::SamePicture(picture, back))
        pwfuzz::Fail("a written record reads back as another picture");
    return 0;
}
