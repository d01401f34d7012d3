// CKV_Bitmap: the store, the file layouts byte by byte, the result codes, painting and the stored
// record.

#include "ImagingTestSupport.h"

#include <gtest/gtest.h>

#include "platform/Dc.h"

#include <QDir>
#include <QFileInfo>

using namespace imaging_test;

namespace {

// Makes the type lookup callable from the tests; it is used without an object.
class ExposedBitmap : public CKV_Bitmap {
public:
    using CKV_Bitmap::GetImageType;
};

// Each test runs on a fixture object of its own and so has its own temporary folder, which is
// removed with its contents at the end. Files of one test cannot disturb another.
class BitmapTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Builds a BMP file in memory, field by field, without using the code under test. The arguments
// are not checked against each other, so the same function makes the damaged and unusual files for
// the refusal tests.
QByteArray BmpFile(int width, int height, int bitCount, const std::vector<std::uint32_t>& table,
                   int coloursUsed, const QByteArray& pixels, int infoSize = 40, int compression = 0) {
    QByteArray f("BM");
    // The pixels follow the file header of 14 bytes, the information header and four bytes per
    // colour: 16 colours with the usual header give 14 + 40 + 64 = 118.
    const int offset = 14 + infoSize + 4 * int(table.size());
    Put32(f, std::uint32_t(offset + pixels.size()));
    Put32(f, 0);
    Put32(f, std::uint32_t(offset));
    Put32(f, std::uint32_t(infoSize));
    Put32(f, std::uint32_t(width));
    // The cast keeps the bit pattern of a negative height, by which a BMP file says that its top
    // row comes first.
    Put32(f, std::uint32_t(height));
    Put16(f, 1);
    Put16(f, bitCount);
    Put32(f, std::uint32_t(compression));
    Put32(f, 0);
    Put32(f, 2835);
    Put32(f, 2835);
    // Zero stands for the full table of the bit count, 16 entries at 4 bits.
    Put32(f, std::uint32_t(coloursUsed));
    Put32(f, 0);
    // Fills up the longer headers with zeros, 84 bytes for a size of 124. For a size of 12 the
    // count is negative and nothing is added, so such a file states the short header but still
    // carries the fields of the long one.
    f.append(QByteArray(infoSize - 40, '\0'));
    for (std::uint32_t c : table)
        Put32(f, c); // blue, green, red, 0 in memory order: 0x00RRGGBB
    f.append(pixels);
    return f;
}

// Builds the 128-byte PCX header with its numbers low byte first. The window starts at (0, 0)
// unless a test changes bytes 4 to 7.
QByteArray PcxHeader(int bpp, int planes, int width, int height, int bpl, int palInfo = 1,
                     int manufacturer = 10) {
    QByteArray h(128, '\0');
    h[0] = char(manufacturer), h[1] = 5, h[2] = 1, h[3] = char(bpp);
    // The window is given by its last column and line, inclusive, so a width of 8 is stored as 7.
    h[8] = char((width - 1) & 0xFF), h[9] = char((width - 1) >> 8);
    h[10] = char((height - 1) & 0xFF), h[11] = char((height - 1) >> 8);
    h[65] = char(planes);
    // This is the length of one line in one plane, so a line of three planes takes three times as
    // many bytes.
    h[66] = char(bpl & 0xFF), h[67] = char(bpl >> 8);
    h[68] = char(palInfo);
    return h;
}

TEST_F(BitmapTest, NewObjectIsEmpty) {
    CKV_Bitmap b;
    EXPECT_EQ(b.IsValid(), 0);
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetHeight(), 0);
    EXPECT_EQ(b.GetBPL(), 0);
    // -1 is the depth without a picture, because 0 is already a real depth.
    EXPECT_EQ(b.GetColorDepth(), -1);
    EXPECT_EQ(b.GetRealWidth(), 100.0);
    EXPECT_EQ(b.GetRealHeight(), 100.0);
    // An empty picture stores its valid flag of zero and nothing else.
    EXPECT_EQ(b.StoredRecord(), QByteArray(4, '\0'));
}

TEST_F(BitmapTest, RowsArePaddedToTwoBytes) {
    const struct {
        int depth, width, bpl;
    } cases[] = {{CD_MONOCHROME, 1, 2}, {CD_MONOCHROME, 16, 2}, {CD_MONOCHROME, 17, 4},
                 {CD_16COLORS, 5, 4},   {CD_256COLORS, 3, 4},   {CD_GRAYSCALE, 4, 4},
                 {CD_TRUECOLOR, 1, 4},  {CD_TRUECOLOR, 3, 10}};
    for (const auto& c : cases) {
        CKV_Bitmap b;
        MakePicture(b, c.depth, c.width, 3, 1);
        // The row is rounded up to an even number of bytes: 17 single bits need 3 bytes and take
        // 4, and 3 true-colour pixels need 9 and take 10.
        EXPECT_EQ(b.GetBPL(), c.bpl) << c.depth << " " << c.width;
        EXPECT_EQ(b.BufferLength(), 3 * c.bpl);
    }
}

TEST_F(BitmapTest, ImageTypeByExtension) {
    const struct {
        const char* path;
        int type;
    } cases[] = {{"/tmp/A.Bmp", IT_BMP},    {"picture.pcx", IT_PCX}, {"x.bm", IT_UNKNOWN},
                 {"scan.jpeg", IT_UNKNOWN}, {"scan.jpg", IT_JPG},    {"a.tif", IT_TIF},
                 {"a.tiff", IT_UNKNOWN},    {"a.png", IT_PNG},       {"a.tga", IT_TGA},
                 {"a.pct", IT_PCT},         {"a.b", IT_UNKNOWN},     {"abcdef", IT_UNKNOWN}};
    // The ending must have exactly three letters after the point, in upper or lower case, so the
    // long forms jpeg and tiff are not recognised.
    for (const auto& c : cases)
        EXPECT_EQ(ExposedBitmap::GetImageType(c.path), c.type) << c.path;
    CKV_Bitmap b;
    // None of these files exists, yet the answer is -1 and not -2: the type is judged from the
    // name before the file is opened. A type can also be known and still not be writable, as with
    // png.
    EXPECT_EQ(b.LoadImage(Path("x.bm")), -1);
    EXPECT_EQ(b.LoadImage(Path("scan.jpeg")), -1);
    EXPECT_EQ(b.SaveImage(Path("scan.png"), 1), -1);
    EXPECT_EQ(b.LoadImage(Path("missing.bmp")), -2);
    EXPECT_EQ(b.LoadImage(Path("missing.pcx")), -2);
}

TEST_F(BitmapTest, SaveBmpLayout) {
    // 24 bits, 3 and 5 pixels wide: rows of 12 and 16 bytes in the file.
    for (const auto& [width, row] : {std::pair{3, 12}, std::pair{5, 16}}) {
        CKV_Bitmap b;
        MakePicture(b, CD_TRUECOLOR, width, 2, 9);
        // The second argument allows overwriting, which the second pass of the loop needs because
        // it writes to the same name.
        ASSERT_EQ(b.SaveBMP(Path("t.bmp"), 1), 0);
        const QByteArray f = ReadFile(Path("t.bmp"));
        EXPECT_EQ(f.size(), 54 + 2 * row);
        EXPECT_EQ(f.left(2), "BM");
        EXPECT_EQ(Get32(f, 2), std::uint32_t(f.size()));
        EXPECT_EQ(Get32(f, 10), 54u);
        EXPECT_EQ(Get32(f, 14), 40u);
        EXPECT_EQ(Get16(f, 28), 24);
        EXPECT_EQ(Get32(f, 34), 0u); // image size
        EXPECT_EQ(Get32(f, 38), 40000u);
        EXPECT_EQ(Get32(f, 42), 40000u);
        // Bottom row first, own row bytes then zeros.
        EXPECT_EQ(f.mid(54, b.GetBPL()), QByteArray(reinterpret_cast<const char*>(b.Bits()), b.GetBPL()));
        // Rows are padded to 2 bytes in memory but to 4 in the file. A width of 3 has 10 bytes and
        // gains 2; a width of 5 has 16 in both, so this compares two empty arrays.
        EXPECT_EQ(f.mid(54 + b.GetBPL(), row - b.GetBPL()), QByteArray(row - b.GetBPL(), '\0'));
    }
    // Grey pictures are written with a grey colour table; monochrome with black then white.
    CKV_Bitmap grey;
    MakePicture(grey, CD_GRAYSCALE, 2, 1, 1);
    ASSERT_EQ(grey.SaveBMP(Path("g.bmp"), 1), 0);
    const QByteArray g = ReadFile(Path("g.bmp"));
    // Entry 200 of the table has the level 200, 0xC8, in all three channels.
    EXPECT_EQ(Get32(g, 54 + 4 * 200), 0x00C8C8C8u);
    CKV_Bitmap mono;
    MakePicture(mono, CD_MONOCHROME, 2, 1, 1);
    ASSERT_EQ(mono.SaveBMP(Path("m.bmp"), 1), 0);
    const QByteArray m = ReadFile(Path("m.bmp"));
    EXPECT_EQ(Get32(m, 54), 0u);
    EXPECT_EQ(Get32(m, 58), 0x00FFFFFFu);
}

TEST_F(BitmapTest, SaveCodes) {
    CKV_Bitmap empty;
    EXPECT_EQ(empty.SaveBMP(Path("e.bmp"), 1), -2);
    EXPECT_EQ(empty.SavePCX(Path("e.pcx"), 1), -2);
    EXPECT_EQ(empty.SaveImage(Path("e.bmp"), 1), -2);
    CKV_Bitmap b;
    MakePicture(b, CD_256COLORS, 4, 4, 1);
    // The short text makes it visible whether a refused save has touched the file.
    ASSERT_TRUE(WriteFile(Path("there.bmp"), "keep"));
    ASSERT_TRUE(WriteFile(Path("there.pcx"), "keep"));
    EXPECT_EQ(b.SaveImage(Path("there.bmp"), 0), -3);
    EXPECT_EQ(b.SaveImage(Path("there.pcx"), 0), -3);
    EXPECT_EQ(ReadFile(Path("there.bmp")), "keep");
    EXPECT_EQ(ReadFile(Path("there.pcx")), "keep");
    EXPECT_EQ(b.SaveImage(Path("no/such/folder.bmp"), 1), -2);

    // Overwriting replaces the file whole, keeps its permissions, writes through a link and
    // leaves nothing else in the folder.
    QFile::setPermissions(Path("there.bmp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(QFile::link(Path("there.pcx"), Path("link.pcx")));
    EXPECT_EQ(b.SaveImage(Path("there.bmp"), 1), 0);
    EXPECT_EQ(b.SaveImage(Path("link.pcx"), 1), 0);
    // Qt also reports separate bits for the current user, which were not set above and depend on
    // who runs the test. The mask leaves them out.
    const auto mask = QFile::Permissions(0x7077); // owner, group, other
    EXPECT_EQ(QFile::permissions(Path("there.bmp")) & mask,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // The link must still be a link after the save; the new picture has gone into the file it
    // points to.
    EXPECT_TRUE(QFileInfo(Path("link.pcx")).isSymLink());
    CKV_Bitmap back;
    EXPECT_EQ(back.LoadImage(Path("there.bmp")), 0);
    // The second load replaces the first picture, so the comparison below is about there.pcx,
    // which was written through the link.
    EXPECT_EQ(back.LoadImage(Path("there.pcx")), 0);
    EXPECT_EQ(Colours(back), Colours(b));
    // The three entries are the two pictures and the link; a temporary file left behind would be a
    // fourth.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 3);
}

TEST_F(BitmapTest, MonochromeBmpShowsAsTheFileMeans) {
    // Pixels 1 0 1 1 0 0 0 0: with the table white, black, bit 0 is white.
    const QByteArray pixels("\xB0\0\0\0", 4);
    // The first pixel has bit 1, so its colour is entry 1 of the table, and the pixels with bit 0
    // must show the other one.
    for (const auto& [table, first] : {std::pair{std::vector<std::uint32_t>{0xFFFFFF, 0}, 0u},
                                       std::pair{std::vector<std::uint32_t>{0, 0xFFFFFF}, 0xFFFFFFu}}) {
        ASSERT_TRUE(WriteFile(Path("m.bmp"), BmpFile(8, 1, 1, table, 0, pixels)));
        CKV_Bitmap b;
        ASSERT_EQ(b.LoadBMP(Path("m.bmp")), 0);
        EXPECT_EQ(b.GetColorDepth(), CD_MONOCHROME);
        EXPECT_EQ(b.GetRGBColor(0, 0), first);
        EXPECT_EQ(b.GetRGBColor(1, 0), first ^ 0xFFFFFF);
        EXPECT_EQ(b.GetRGBColor(4, 0), first ^ 0xFFFFFF);
    }
}

TEST_F(BitmapTest, BmpColoursUsed) {
    std::vector<std::uint32_t> table16(16), table5(5);
    for (int i = 0; i < 16; ++i)
        table16[i] = 0x00010203u * std::uint32_t(i + 1);
    // Both files share their first five colours; the short table ends there and says so in its
    // count of colours used.
    std::copy_n(table16.begin(), 5, table5.begin());
    // Four pixels with the indices 0, 1, 2, 3, padded to the 4 bytes of a file row.
    const QByteArray pixels("\x01\x23\0\0", 4);
    ASSERT_TRUE(WriteFile(Path("a.bmp"), BmpFile(4, 1, 4, table16, 0, pixels)));
    ASSERT_TRUE(WriteFile(Path("b.bmp"), BmpFile(4, 1, 4, table5, 5, pixels)));
    CKV_Bitmap b;
    MakePicture(b, CD_256COLORS, 1, 1, 1);
    // The file with five colours sets the entries 0 to 4 alone, so entry 5 must still be the one
    // from the picture before.
    const DWORD old5 = b.Palette()[5];
    ASSERT_EQ(b.LoadBMP(Path("b.bmp")), 0);
    EXPECT_EQ(b.Palette()[4], 0x0F0A05u); // red 5, green 10, blue 15: 0x00RRGGBB in the file
    EXPECT_EQ(b.Palette()[5], old5);
    ASSERT_EQ(b.LoadBMP(Path("a.bmp")), 0);
    EXPECT_EQ(b.Palette()[15], 0x302010u);
    // Pixel 3 has index 3, which is 4 * 0x010203 = 0x04080C in the file; with red and blue
    // exchanged it reads 0x0C0804.
    EXPECT_EQ(b.GetRGBColor(3, 0), 0x0C0804u);
}

TEST_F(BitmapTest, BmpVariantsRefused) {
    // Sixteen bytes are exactly what 2 x 2 pixels of 24 bits need: rows of 6 bytes padded to 8.
    // The case with 15 bytes is short by a single one.
    const QByteArray px(16, '\x11');
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"core header", BmpFile(2, 2, 24, {}, 0, px, 12)},
        {"16 bits", BmpFile(2, 2, 16, {}, 0, px)},
        {"32 bits", BmpFile(2, 2, 32, {}, 0, px)},
        {"RLE", BmpFile(2, 2, 8, std::vector<std::uint32_t>(256), 0, px, 40, 1)},
        {"top-down", BmpFile(2, -2, 24, {}, 0, px)},
        {"not BM", QByteArray("BA") + BmpFile(2, 2, 24, {}, 0, px).mid(2)},
        {"pixels missing", BmpFile(2, 2, 24, {}, 0, px.left(15))},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFile(Path("v.bmp"), c.file));
        CKV_Bitmap b;
        EXPECT_EQ(b.LoadBMP(Path("v.bmp")), -3) << c.name;
    }
    // The longer headers are read: the colour table follows the whole header.
    ASSERT_TRUE(WriteFile(Path("v5.bmp"),
                          BmpFile(2, 1, 8, {0x112233, 0x445566}, 2, QByteArray("\x01\0\0\0", 4), 124)));
    CKV_Bitmap b;
    ASSERT_EQ(b.LoadBMP(Path("v5.bmp")), 0);
    // The first pixel has index 1. A reader that took the header for 40 bytes long would find
    // zeros here instead of the two colours.
    EXPECT_EQ(b.GetRGBColor(0, 0), 0x665544u);
    EXPECT_EQ(b.GetRGBColor(1, 0), 0x332211u);
}

TEST_F(BitmapTest, PcxRunsCrossLinesAndStopAtTheLastLine) {
    // 8 pixels wide, 2 lines of 256 colours: 4 literal bytes, then a run of 10 that fills the
    // first line and puts 6 bytes at the start of the second, then a run of 60 past the end.
    QByteArray f = PcxHeader(8, 1, 8, 2, 8);
    // Bytes below 0xC0 stand for themselves.
    f.append("\x01\x02\x03\x04");
    // A byte from 0xC0 upwards holds a run length in its low six bits: 0xCA is a run of 10, of
    // which 4 complete the first line.
    f.append("\xCA\x09");
    // A run of 60, of which the last line has room for two; the other 58 must be dropped without
    // harm to the palette that follows.
    f.append("\xFC\x07");
    // The byte 12 announces the palette of 768 bytes. Entry i has the level i in each channel, so
    // the colours checked below show the indices directly.
    f.append('\x0C');
    for (int i = 0; i < 256; ++i)
        f.append(QByteArray(3, char(i)));
    ASSERT_TRUE(WriteFile(Path("r.pcx"), f));
    CKV_Bitmap b;
    ASSERT_EQ(b.LoadPCX(Path("r.pcx")), 0);
    // The first line of the file is the top one and ends up in the last row of the buffer.
    const int top = 1, bottom = 0; // buffer rows
    const int expectTop[] = {1, 2, 3, 4, 9, 9, 9, 9};
    const int expectBottom[] = {9, 9, 9, 9, 9, 9, 7, 7};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(b.GetRGBColor(x, top), expectTop[x] * 0x010101u) << x;
        EXPECT_EQ(b.GetRGBColor(x, bottom), expectBottom[x] * 0x010101u) << x;
    }
}

TEST_F(BitmapTest, PcxCodes) {
    CKV_Bitmap b;
    // The target already holds a picture, and the same one goes through all the cases, so the
    // first load that changed it would show.
    MakePicture(b, CD_16COLORS, 3, 3, 4);
    const Rgb before = Colours(b);
    const struct {
        const char* name;
        QByteArray file;
        // A header that is not supported and pixel data that do not fit it give -3; a 256-colour
        // file without a palette after its data gives -2.
        int code;
    } cases[] = {
        {"manufacturer 5", PcxHeader(8, 1, 2, 1, 2, 1, 5) + "\x01\x02", -3},
        {"2 bits", PcxHeader(2, 1, 4, 1, 2) + "\x01\x02", -3},
        {"1 bit 3 planes", PcxHeader(1, 3, 8, 1, 1) + "\x01\x02\x03", -3},
        {"no palette mark", PcxHeader(8, 1, 2, 1, 2) + "\x01\x02" + "\x0B" + QByteArray(768, '\0'), -2},
        {"nothing after the data", PcxHeader(8, 1, 2, 1, 2) + "\x01\x02", -2},
        {"data cut short", PcxHeader(8, 3, 2, 2, 2) + "\x01\x02\x03", -3},
        {"width beyond the line", PcxHeader(8, 3, 9, 1, 2) + QByteArray(6, '\x01'), -3},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFile(Path("c.pcx"), c.file));
        EXPECT_EQ(b.LoadPCX(Path("c.pcx")), c.code) << c.name;
        // A failed load leaves the picture, depth and palette as they were.
        EXPECT_EQ(Colours(b), before) << c.name;
        EXPECT_EQ(b.GetColorDepth(), CD_16COLORS) << c.name;
    }
}

TEST_F(BitmapTest, PcxWindowGivesTheSizeAndThePictureStartsAtTheOrigin) {
    // A window from (2, 3) to (5, 4): a picture of 4 x 2 pixels, grey.
    QByteArray f = PcxHeader(8, 1, 6, 5, 4, 2);
    // Bytes 4 and 6 are the first column and line. With the last ones at 5 and 4 the size is 5 - 2
    // + 1 = 4 by 4 - 3 + 1 = 2.
    f[4] = 2, f[6] = 3;
    // These eight bytes are all below 0xC0, so each is one pixel. No palette follows, since
    // palette information 2 marks the picture as grey.
    f.append("\x0A\x14\x1E\x28\x32\x3C\x46\x50");
    ASSERT_TRUE(WriteFile(Path("w.pcx"), f));
    CKV_Bitmap b;
    ASSERT_EQ(b.LoadPCX(Path("w.pcx")), 0);
    EXPECT_EQ(b.GetWidth(), 4);
    EXPECT_EQ(b.GetHeight(), 2);
    EXPECT_EQ(b.GetColorDepth(), CD_GRAYSCALE);
    EXPECT_EQ(b.GetRGBColor(0, 1), 0x0A0A0Au); // the file's first byte: top left
    EXPECT_EQ(b.GetRGBColor(3, 0), 0x505050u);
}

TEST_F(BitmapTest, HeaderConstructorTakesOnlyConsistentHeaders) {
    std::vector<BYTE> px(12, 0x5A);
    BITMAP h;
    h.bmWidth = 3;
    h.bmHeight = 2;
    h.bmBitsPixel = 8;
    h.bmWidthBytes = 4;
    h.bmBits = px.data();
    // A shorter buffer is completed with zeros; the store always has the full length.
    CKV_Bitmap shortBuffer(&h, 5, CD_GRAYSCALE, nullptr, 0, nullptr, 1, 1);
    ASSERT_EQ(shortBuffer.IsValid(), 1);
    EXPECT_EQ(shortBuffer.BufferLength(), 8);
    EXPECT_EQ(shortBuffer.GetRGBColor(0, 1), 0x5A5A5Au);
    EXPECT_EQ(shortBuffer.GetRGBColor(2, 1), 0u);
    // Rows that are not padded to 2 bytes, or bits that do not match the depth, are refused.
    BITMAP padded4 = h;
    padded4.bmWidthBytes = 8;
    BITMAP wrongBits = h;
    wrongBits.bmBitsPixel = 24;
    for (const BITMAP* bad : {&padded4, &wrongBits}) {
        CKV_Bitmap b(bad, 12, CD_GRAYSCALE, nullptr, 0, nullptr, 1, 1);
        EXPECT_EQ(b.IsValid(), 0);
    }
    // The header is the valid one from above; it is the depth passed beside it that does not match
    // its 8 bits.
    CKV_Bitmap wrongDepth(&h, 12, CD_TRUECOLOR, nullptr, 0, nullptr, 1, 1);
    EXPECT_EQ(wrongDepth.IsValid(), 0);
}

TEST_F(BitmapTest, SavePcxLayout) {
    // Grey: palette information 2, a grey palette behind the byte 12, and grey again on loading.
    CKV_Bitmap grey;
    MakePicture(grey, CD_GRAYSCALE, 5, 2, 2);
    ASSERT_EQ(grey.SavePCX(Path("g.pcx"), 1), 0);
    const QByteArray g = ReadFile(Path("g.pcx"));
    EXPECT_EQ(g[0], 10);
    EXPECT_EQ(g[1], 5);
    EXPECT_EQ(g[3], 8);
    EXPECT_EQ(Get16(g, 8), 4);
    EXPECT_EQ(Get16(g, 10), 1);
    // Byte 12 holds a resolution of 300 for this depth, while a 16-colour file has 640 and 480 in
    // the same two fields.
    EXPECT_EQ(Get16(g, 12), 300);
    EXPECT_EQ(Get16(g, 66), 5); // not rounded up to an even length
    EXPECT_EQ(Get16(g, 68), 2);
    // The palette is found from the end of the file: 768 bytes of colours with the mark in front
    // of them.
    EXPECT_EQ(g[g.size() - 769], 12);
    EXPECT_EQ(g.mid(g.size() - 3), QByteArray(3, char(255)));
    CKV_Bitmap back;
    ASSERT_EQ(back.LoadPCX(Path("g.pcx")), 0);
    EXPECT_EQ(back.GetColorDepth(), CD_GRAYSCALE);
    EXPECT_EQ(Colours(back), Colours(grey));

    CKV_Bitmap sixteen;
    MakePicture(sixteen, CD_16COLORS, 9, 1, 2);
    ASSERT_EQ(sixteen.SavePCX(Path("s.pcx"), 1), 0);
    const QByteArray s = ReadFile(Path("s.pcx"));
    EXPECT_EQ(Get16(s, 12), 640);
    EXPECT_EQ(Get16(s, 14), 480);
    // Sixteen colours are written as four planes of one bit each, so 9 pixels need 2 bytes per
    // line and plane.
    EXPECT_EQ(s[65], 4);
    EXPECT_EQ(Get16(s, 66), 2);
    // The header palette starts at byte 16 with red, green and blue for each entry, so entry 1 is
    // at 19. Read low byte first, red and green together equal the low 16 bits of the palette
    // value.
    EXPECT_EQ(Get16(s, 16 + 3), int(sixteen.Palette()[1] & 0xFFFF));
}

TEST_F(BitmapTest, PcxLineEncoding) {
    // One 256-colour line: runs, a literal below 192, a single byte of 192 or more, a run of 64
    // split after 63, and the last run written with its count byte.
    QByteArray line;
    line.append(QByteArray(3, '\x05'));
    line.append('\x07');
    // 0xC8 written alone would be read as a run of 8, so it needs a count byte of its own, 0xC1.
    line.append('\xC8');
    line.append(QByteArray(64, '\x02'));
    line.append('\x09');
    const int width = int(line.size());
    BITMAP h;
    h.bmWidth = width;
    h.bmHeight = 1;
    h.bmBitsPixel = 8;
    h.bmWidthBytes = (width + 1) / 2 * 2;
    QByteArray store = line + QByteArray(h.bmWidthBytes - width, '\0');
    h.bmBits = store.data();
    CKV_Bitmap b(&h, int(store.size()), CD_256COLORS, nullptr, 0, nullptr, 1, 1);
    ASSERT_EQ(b.SavePCX(Path("l.pcx"), 1), 0);
    const QByteArray f = ReadFile(Path("l.pcx"));
    // The header of 128 bytes and the 769 of the palette are cut off. The 64 equal bytes become ff
    // 02 for 63 of them and a plain 02 for the last, while the final 09 is written as c1 09.
    EXPECT_EQ(f.mid(128, f.size() - 128 - 769).toHex(' '), QByteArray("c3 05 07 c1 c8 ff 02 02 c1 09"));
}

TEST_F(BitmapTest, PaintingShowsTheTopRowFirstAndSetsImpliedPalettes) {
    CKV_Bitmap grey;
    MakePicture(grey, CD_GRAYSCALE, 4, 3, 8);
    QImage canvas(6, 6, QImage::Format_RGB32);
    // The blue ground shows up a pixel painted outside the 4 x 3 area that starts at (1, 1).
    canvas.fill(Qt::blue);
    {
        // A zoomed mapping with its origin at device (1, 1): the picture lands at the logical
        // origin, one picture pixel per device pixel, not stretched.
        pw::Dc dc(&canvas);
        dc.setPageMapping(2000, QPoint(1, 1));
        grey.PaintToDC(&dc);
    }
    // The device context has gone out of scope, so the painting has ended before the image is
    // read.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Row 0 of the buffer is the bottom line, hence 2 - y for the line y on the canvas.
            const DWORD c = grey.GetRGBColor(x, 2 - y);
            EXPECT_EQ(canvas.pixel(x + 1, y + 1), qRgb(c & 0xFF, (c >> 8) & 0xFF, c >> 16)) << x << "," << y;
        }
    EXPECT_EQ(canvas.pixel(5, 1), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 255));
    // A grey picture has no need of a palette until it is shown; painting has set the ramp in the
    // picture itself.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(grey.Palette()[i], DWORD(i) * 0x010101u);

    CKV_Bitmap mono;
    MakePicture(mono, CD_MONOCHROME, 3, 2, 8);
    const QImage image = mono.ToImage();
    EXPECT_EQ(mono.Palette()[0], 0u);
    EXPECT_EQ(mono.Palette()[1], 0xFFFFFFu);
    // The mask removes the alpha byte. Black and white read the same in either channel order, so
    // the two values can be compared directly.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, mono.GetRGBColor(0, 1));

    // Painting steps the progress callback once per row.
    int steps = 0, maximum = -1;
    grey.SetProgressBar([&](int pos, int max) {
        maximum = max;
        steps = pos;
    });
    pw::Dc screen(96, 96, QSize(800, 600));
    CKV_MemoryDC memory;
    grey.NewCompatibleDC(&screen, &memory);
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(steps, 3);
    ASSERT_NE(memory.dc, nullptr);
    EXPECT_EQ(memory.bitmap.size(), QSize(4, 3));
    // The image must not be read while a painter is still working on it, so the context is
    // released before its pixels are checked.
    memory.dc.reset(); // ends the painting
    const DWORD c = grey.GetRGBColor(3, 0);
    EXPECT_EQ(memory.bitmap.pixel(3, 2), qRgb(c & 0xFF, (c >> 8) & 0xFF, c >> 16));
}

TEST_F(BitmapTest, CopiesAndProgressBar) {
    CKV_Bitmap b;
    MakePicture(b, CD_16COLORS, 7, 3, 2);
    b.SetBGColor(0x123456);
    b.SetRealWidth(20.5);
    b.SetProgressBar([](int, int) {});
    // Duplicate returns a new object that the caller must delete. It takes the progress callback
    // along, unlike CloneBitmap below, and has a buffer of its own.
    std::unique_ptr<CKV_Bitmap> copy(b.Duplicate());
    EXPECT_EQ(Colours(*copy), Colours(b));
    EXPECT_EQ(copy->GetColorDepth(), CD_16COLORS);
    EXPECT_EQ(copy->GetBGColor(), 0x123456u);
    EXPECT_EQ(copy->GetRealWidth(), 20.5);
    EXPECT_TRUE(copy->HasProgressBar());
    EXPECT_NE(copy->Bits(), b.Bits());

    CKV_Bitmap target;
    b.CloneBitmap(&target);
    EXPECT_EQ(Colours(target), Colours(b));
    EXPECT_FALSE(target.HasProgressBar());
    // The callback passed here is not kept: the target had none before and has none afterwards.
    target.Recreate(
        &b.Header(), b.BufferLength(), CD_16COLORS, [](int, int) {}, 0, b.Palette(), 1, 1);
    EXPECT_FALSE(target.HasProgressBar());
    // A null header is the way to empty a picture that is already filled.
    target.Recreate(nullptr, 0, CD_16COLORS, nullptr, 0, nullptr, 1, 1);
    EXPECT_EQ(target.IsValid(), 0);

    // Copying an empty picture gives an empty object and not a null pointer, so the result can be
    // used without a test.
    std::unique_ptr<CKV_Bitmap> none(CKV_Bitmap().Duplicate());
    EXPECT_EQ(none->IsValid(), 0);
}

TEST_F(BitmapTest, StoredRecordLayoutAndRoundTrip) {
    CKV_Bitmap b;
    MakePicture(b, CD_TRUECOLOR, 3, 2, 6);
    b.SetBGColor(0xABCDEF);
    b.SetRealWidth(12.5);
    b.SetRealHeight(7.25);
    const QByteArray r = b.StoredRecord();
    // The part before the pixels is fixed: flag and depth take 8 bytes, 256 palette entries 1024,
    // the two physical sizes 16, the background colour 4 and the header 24, together 1076. Two
    // rows of 10 bytes follow.
    ASSERT_EQ(r.size(), 1076 + 2 * 10);
    EXPECT_EQ(Get32(r, 0), 1u);
    EXPECT_EQ(Get32(r, 4), 4u);
    EXPECT_EQ(Get32(r, 8 + 4 * 7), b.Palette()[7]);
    // The physical width is stored as a double of 8 bytes, low byte first.
    EXPECT_EQ(r.mid(1032, 8), QByteArray::fromHex("0000000000002940")); // 12.5
    EXPECT_EQ(Get32(r, 1048), 0xABCDEFu);
    EXPECT_EQ(Get32(r, 1052), 0u);
    EXPECT_EQ(Get32(r, 1056), 3u);
    EXPECT_EQ(Get32(r, 1060), 2u);
    EXPECT_EQ(Get32(r, 1064), 10u);
    EXPECT_EQ(Get16(r, 1068), 1);
    EXPECT_EQ(Get16(r, 1070), 24);
    EXPECT_EQ(Get32(r, 1072), 0u); // no memory address in the file
    EXPECT_EQ(r.mid(1076), QByteArray(reinterpret_cast<const char*>(b.Bits()), 20));

    CKV_Bitmap back;
    // The return value is the number of bytes used, by which a caller finds what follows the
    // record.
    EXPECT_EQ(back.ReadStoredRecord(r.constData(), r.size()), r.size());
    EXPECT_EQ(Colours(back), Colours(b));
    EXPECT_EQ(back.GetRealHeight(), 7.25);
    EXPECT_EQ(back.GetBGColor(), 0xABCDEFu);
    EXPECT_EQ(back.StoredRecord(), r);

    // A valid flag other than 1 reads as no picture.
    const QByteArray two = QByteArray::fromHex("02000000");
    // Only the flag is used up, and the picture that back held before is dropped.
    EXPECT_EQ(back.ReadStoredRecord(two.constData(), two.size()), 4);
    EXPECT_EQ(back.IsValid(), 0);
}

} // namespace
