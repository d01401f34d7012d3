// Damaged pictures: every header byte changed and every truncation of valid files and stored
// records must answer an error code or a sound picture, never crash or read out of bounds (the
// sanitizer build runs these too).

#include "ImagingTestSupport.h"

#include <gtest/gtest.h>

using namespace imaging_test;

namespace {

struct Valid {
    int depth;
    int width;
    int height;
};

const Valid kPictures[] = {{CD_MONOCHROME, 13, 3},
                           {CD_16COLORS, 5, 2},
                           {CD_256COLORS, 7, 3},
                           {CD_GRAYSCALE, 4, 2},
                           {CD_TRUECOLOR, 3, 3}};

void ExpectSoundResult(int code, CKV_Bitmap& bitmap, const QByteArray& data, const char* what, int at) {
    ASSERT_TRUE(code == 0 || code == -2 || code == -3) << what << " byte " << at << " code " << code;
    if (code != 0)
        return;
    // A picture that loads is consistent, and no larger than the decoded data can make it.
    ASSERT_EQ(bitmap.IsValid(), 1);
    ASSERT_GE(bitmap.GetWidth(), 1);
    ASSERT_GE(bitmap.GetHeight(), 1);
    ASSERT_EQ(bitmap.BufferLength(), bitmap.GetHeight() * bitmap.GetBPL());
    ASSERT_LE(qint64(bitmap.BufferLength()), qint64(data.size()) * 32 + 1024) << what << " byte " << at;
    // Every pixel can be read and the picture can be painted.
    Colours(bitmap);
    bitmap.ToImage();
}

class PictureDamageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void Check(const QByteArray& valid, const QString& ext, int headerBytes, int needed) {
        const QString path = dir.filePath("damaged." + ext);
        const char* what = ext == "bmp" ? "BMP" : "PCX";
        static const int values[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
        for (int at = 0; at < headerBytes && at < valid.size(); ++at) {
            for (int v : values) {
                QByteArray data = valid;
                if (quint8(data[at]) == v)
                    continue;
                data[at] = char(v);
                ASSERT_TRUE(WriteFile(path, data));
                CKV_Bitmap bitmap;
                ExpectSoundResult(bitmap.LoadImage(path), bitmap, data, what, at);
                if (HasFatalFailure())
                    return;
            }
        }
        for (int length = 0; length < needed; ++length) {
            const QByteArray data = valid.left(length);
            ASSERT_TRUE(WriteFile(path, data));
            CKV_Bitmap bitmap;
            const int code = bitmap.LoadImage(path);
            // A file cut short is never taken as a picture.
            ASSERT_TRUE(code == -3 || code == -2) << what << " cut at " << length << " code " << code;
            ASSERT_EQ(bitmap.IsValid(), 0);
        }
    }
};

TEST_F(PictureDamageTest, ChangedHeaderBytesAndTruncatedFiles) {
    for (const Valid& v : kPictures) {
        CKV_Bitmap bitmap;
        MakePicture(bitmap, v.depth, v.width, v.height, 3);
        const QString bmp = dir.filePath("valid.bmp"), pcx = dir.filePath("valid.pcx");
        ASSERT_EQ(bitmap.SaveBMP(bmp, 1), 0);
        ASSERT_EQ(bitmap.SavePCX(pcx, 1), 0);
        const QByteArray bmpData = ReadFile(bmp), pcxData = ReadFile(pcx);
        // The BMP headers and colour table; the PCX header (the palette behind the data counts
        // for 256 colours).
        SCOPED_TRACE(v.depth);
        Check(bmpData, "bmp", 54 + 64, bmpData.size());
        if (HasFatalFailure())
            return;
        // A grey PCX file does not need the grey palette behind its data.
        Check(pcxData, "pcx", 128, v.depth == CD_GRAYSCALE ? pcxData.size() - 769 : pcxData.size());
        if (HasFatalFailure())
            return;
    }
}

TEST_F(PictureDamageTest, HugeDimensionsAreRefusedWithoutAllocating) {
    // Headers that claim 65535 x 65535 pixels over a few bytes of data.
    QByteArray pcx(128, '\0');
    pcx[0] = 10, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 3;
    for (int at : {8, 9, 10, 11, 66, 67})
        pcx[at] = char(0xFF);
    pcx.append(QByteArray(64, char(0xFF)));
    QByteArray bmp("BM");
    Put32(bmp, 0);
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, 65535);
    Put32(bmp, 65535);
    Put16(bmp, 1);
    Put16(bmp, 24);
    for (int i = 0; i < 6; ++i)
        Put32(bmp, 0);
    bmp.append(QByteArray(64, '\0'));
    for (const auto& [data, name] :
         {std::pair{pcx, QString("huge.pcx")}, std::pair{bmp, QString("huge.bmp")}}) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(WriteFile(path, data));
        CKV_Bitmap bitmap;
        EXPECT_EQ(bitmap.LoadImage(path), -3) << qPrintable(name);
    }
}

TEST_F(PictureDamageTest, DamagedStoredRecordsAreRefused) {
    for (const Valid& v : kPictures) {
        CKV_Bitmap bitmap;
        MakePicture(bitmap, v.depth, v.width, v.height, 5);
        const QByteArray record = bitmap.StoredRecord();
        for (int length = 0; length < record.size(); ++length) {
            CKV_Bitmap back;
            const long long used = back.ReadStoredRecord(record.constData(), length);
            // Only the first four bytes (valid flag) make a record that ends early: "empty" needs a 0.
            ASSERT_EQ(used, -1) << "cut at " << length;
            ASSERT_EQ(back.IsValid(), 0);
        }
        // The header fields and the depth, changed one byte at a time.
        for (int at :
             {4, 5, 7, 1052, 1056, 1057, 1059, 1060, 1063, 1064, 1065, 1067, 1068, 1069, 1070, 1071}) {
            for (int value : {0x00, 0x01, 0x7F, 0xFF}) {
                QByteArray data = record;
                data[at] = char(value);
                CKV_Bitmap back;
                const long long used = back.ReadStoredRecord(data.constData(), data.size());
                if (used < 0) {
                    ASSERT_EQ(back.IsValid(), 0);
                    continue;
                }
                ASSERT_LE(used, data.size());
                ASSERT_EQ(back.IsValid(), 1);
                Colours(back);
                back.ToImage();
            }
        }
    }
}

} // namespace
