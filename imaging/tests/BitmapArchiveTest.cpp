// The picture inside an archive: the record behind the class reference, and damaged archives.

#include "ImagingTestSupport.h"

#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace imaging_test;

namespace {

QByteArray Store(const std::function<void(pw::Archive&)>& write) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pw::Archive ar(&buffer, pw::Archive::Mode::Store);
    write(ar);
    ar.flush();
    return bytes;
}

TEST(BitmapArchiveTest, ObjectRecordBehindTheClassReference) {
    CKV_Bitmap b;
    MakePicture(b, CD_256COLORS, 5, 3, 2);
    CKV_Bitmap empty;
    const QByteArray bytes = Store([&](pw::Archive& ar) {
        ar << &b;
        ar << &empty;
        ar << static_cast<const CKV_Bitmap*>(nullptr);
    });
    // 0xFFFF, schema 1, name length 10, "CKV_Bitmap", then the record.
    const QByteArray classRecord = QByteArray::fromHex("ffff01000a00") + "CKV_Bitmap";
    ASSERT_TRUE(bytes.startsWith(classRecord));
    EXPECT_EQ(bytes.mid(classRecord.size(), b.StoredRecord().size()), b.StoredRecord());
    // The second object refers to the class (index 1) and has an empty record; then a null.
    EXPECT_EQ(bytes.mid(classRecord.size() + b.StoredRecord().size()).toHex(), QByteArray("018000000000"
                                                                                          "0000"));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    pw::Archive ar(&buffer, pw::Archive::Mode::Load);
    CKV_Bitmap *first = nullptr, *second = nullptr, *third = &b;
    ar >> first >> second >> third;
    std::unique_ptr<CKV_Bitmap> own1(first), own2(second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Colours(*first), Colours(b));
    EXPECT_EQ(first->GetColorDepth(), CD_256COLORS);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->IsValid(), 0);
    EXPECT_EQ(third, nullptr);
}

TEST(BitmapArchiveTest, DamagedArchivesRaiseTheArchiveException) {
    CKV_Bitmap b;
    MakePicture(b, CD_TRUECOLOR, 4, 2, 3);
    const QByteArray bytes = Store([&](pw::Archive& ar) { ar << &b; });
    for (int length = 0; length < bytes.size(); ++length) {
        QBuffer buffer;
        buffer.setData(bytes.left(length));
        buffer.open(QIODevice::ReadOnly);
        pw::Archive ar(&buffer, pw::Archive::Mode::Load);
        CKV_Bitmap* read = nullptr;
        EXPECT_THROW(ar >> read, pw::ArchiveException) << length;
    }
    auto refused = [](const QByteArray& damaged) {
        QBuffer buffer;
        buffer.setData(damaged);
        buffer.open(QIODevice::ReadOnly);
        pw::Archive ar(&buffer, pw::Archive::Mode::Load);
        CKV_Bitmap* read = nullptr;
        bool thrown = false;
        try {
            ar >> read;
        } catch (const pw::ArchiveException&) {
            thrown = true;
        }
        delete read;
        return thrown;
    };
    // A header whose depth and bits disagree.
    QByteArray bad = bytes;
    bad[16 + 1070] = 8;
    EXPECT_TRUE(refused(bad));
    // Height, row length and planes whose product does not fit in 64 bits, or is negative, zero or
    // merely too large: refused before any pixel is read.
    const struct {
        quint32 height, rowBytes;
        quint16 planes;
    } sizes[] = {
        {0x80000000u, 0x80000000u, 0xFFFF},
        {0x7FFFFFFFu, 0x7FFFFFFFu, 0xFFFF},
        {0x7FFFFFFFu, 0x80000000u, 3},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 1},
        {2, 6, 0},
        {0x10000u, 0x10000u, 1},
    };
    for (const auto& c : sizes) {
        QByteArray damaged = bytes;
        for (int i = 0; i < 4; ++i) {
            damaged[16 + 1060 + i] = char(c.height >> (8 * i));
            damaged[16 + 1064 + i] = char(c.rowBytes >> (8 * i));
        }
        damaged[16 + 1068] = char(c.planes & 0xFF);
        damaged[16 + 1069] = char(c.planes >> 8);
        EXPECT_TRUE(refused(damaged)) << c.height << " " << c.rowBytes << " " << c.planes;
    }
}

} // namespace
