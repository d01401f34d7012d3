// Pictures and barcodes checked against values worked out by hand: file bytes written and read,
// the raw store after each conversion and adjustment, averaging cuts, and barcode geometry in
// device dots.

#include "ImagingTestSupport.h"

#include "imaging/Barcode.h"
#include "platform/Dc.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <string>

using namespace imaging_test;

namespace {

// ---------------------------------------------------------------------------------------------
// Pictures

int BitsFor(int depth) {
    static const int bits[] = {1, 4, 8, 8, 24};
    return bits[depth];
}

// A picture of the given store bytes (bottom row first, rows padded to 2 bytes).
void Make(CKV_Bitmap& b, int depth, int width, int height, std::vector<BYTE> store,
          const std::vector<DWORD>& palette = {}) {
    BITMAP h;
    h.bmWidth = width;
    h.bmHeight = height;
    h.bmBitsPixel = std::uint16_t(BitsFor(depth));
    h.bmWidthBytes = (width * h.bmBitsPixel + 15) / 16 * 2;
    store.resize(size_t(h.bmWidthBytes) * size_t(height));
    h.bmBits = store.data();
    DWORD table[256] = {};
    for (size_t i = 0; i < palette.size(); ++i)
        table[i] = palette[i];
    b.Recreate(&h, int(store.size()), depth, nullptr, 0, table, 100, 100);
    ASSERT_EQ(b.IsValid(), 1);
}

std::vector<BYTE> Store(const CKV_Bitmap& b) {
    return std::vector<BYTE>(b.Bits(), b.Bits() + b.BufferLength());
}

class ImagingConformanceTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ImagingConformanceTest, BmpHeaderRowsAndColourTableByDepth) {
    const DWORD palette[] = {0x000000, 0x123456, 0xABCDEF};
    const struct {
        int depth, width;
        int fileRow, table, bits;
    } cases[] = {
        {CD_MONOCHROME, 17, 4, 8, 1},  {CD_16COLORS, 9, 8, 64, 4},  {CD_256COLORS, 5, 8, 1024, 8},
        {CD_GRAYSCALE, 5, 8, 1024, 8}, {CD_TRUECOLOR, 1, 4, 0, 24},
    };
    for (const auto& c : cases) {
        CKV_Bitmap b;
        std::vector<BYTE> store(64);
        for (size_t i = 0; i < store.size(); ++i)
            store[i] = BYTE(0x11 * (i + 1));
        Make(b, c.depth, c.width, 2, store, {palette[0], palette[1], palette[2]});
        const QString path = Path("d.bmp");
        ASSERT_EQ(b.SaveBMP(path, 1), 0);
        const QByteArray f = ReadFile(path);
        const int offset = 54 + c.table;
        SCOPED_TRACE(c.depth);
        ASSERT_EQ(f.size(), offset + 2 * c.fileRow);
        EXPECT_EQ(f.left(2), "BM");
        EXPECT_EQ(Get32(f, 2), std::uint32_t(f.size()));
        EXPECT_EQ(Get32(f, 6), 0u);
        EXPECT_EQ(Get32(f, 10), std::uint32_t(offset));
        EXPECT_EQ(Get32(f, 14), 40u);
        EXPECT_EQ(Get32(f, 18), std::uint32_t(c.width));
        EXPECT_EQ(Get32(f, 22), 2u);
        EXPECT_EQ(Get16(f, 26), 1);
        EXPECT_EQ(Get16(f, 28), c.bits);
        for (int at : {30, 34, 46, 50})
            EXPECT_EQ(Get32(f, at), 0u) << at;
        EXPECT_EQ(Get32(f, 38), 40000u);
        EXPECT_EQ(Get32(f, 42), 40000u);
        // Colour table entries are blue, green, red, 0: read as a little-endian word, 0x00RRGGBB.
        auto entry = [&f](int i) { return Get32(f, 54 + 4 * i); };
        if (c.depth == CD_MONOCHROME) {
            EXPECT_EQ(entry(0), 0u);
            EXPECT_EQ(entry(1), 0xFFFFFFu);
        } else if (c.depth == CD_GRAYSCALE) {
            EXPECT_EQ(entry(2), 0x020202u);
            EXPECT_EQ(entry(255), 0xFFFFFFu);
        } else if (c.table > 0) {
            EXPECT_EQ(entry(1), 0x563412u);
            EXPECT_EQ(entry(2), 0xEFCDABu);
        }
        // Each row: the store's row, then zeros up to the file's row length.
        const int bpl = b.GetBPL();
        for (int row = 0; row < 2; ++row) {
            const QByteArray fileRow = f.mid(offset + row * c.fileRow, c.fileRow);
            EXPECT_EQ(fileRow.left(bpl),
                      QByteArray(reinterpret_cast<const char*>(b.Bits()) + row * bpl, bpl));
            EXPECT_EQ(fileRow.mid(bpl), QByteArray(c.fileRow - bpl, '\0'));
        }
    }
}

// The 128-byte header that the writer produces.
QByteArray PcxHeader(int bpp, int planes, int width, int height, int bpl, int palInfo, int dpiX, int dpiY) {
    QByteArray h(128, '\0');
    h[0] = 10, h[1] = 5, h[2] = 1, h[3] = char(bpp);
    h[8] = char((width - 1) & 0xFF), h[9] = char((width - 1) >> 8);
    h[10] = char((height - 1) & 0xFF), h[11] = char((height - 1) >> 8);
    h[12] = char(dpiX & 0xFF), h[13] = char(dpiX >> 8);
    h[14] = char(dpiY & 0xFF), h[15] = char(dpiY >> 8);
    h[65] = char(planes);
    h[66] = char(bpl & 0xFF), h[67] = char(bpl >> 8);
    h[68] = char(palInfo);
    return h;
}

// Files whose every byte is known, written by SavePCX and read back by LoadPCX.
TEST_F(ImagingConformanceTest, PcxFilesByteByByte) {
    const std::vector<DWORD> palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x102030, 0x405060};

    // Monochrome 10 x 1: two bytes per line; 0xC0 needs a count byte even alone.
    QByteArray mono = PcxHeader(1, 1, 10, 1, 2, 1, 300, 300) + QByteArray::fromHex("abc1c0");
    // 16 colours, pixels 5, 10, 15: four plane lines of one byte, bit p of each index.
    QByteArray sixteen = PcxHeader(1, 4, 3, 1, 1, 1, 640, 480);
    for (int i = 0; i < 6; ++i) {
        sixteen[16 + 3 * i] = char(palette[size_t(i)] & 0xFF);
        sixteen[17 + 3 * i] = char((palette[size_t(i)] >> 8) & 0xFF);
        sixteen[18 + 3 * i] = char(palette[size_t(i)] >> 16);
    }
    sixteen += QByteArray::fromHex("c1a0c160c1a0c160");
    // True colour 2 x 2, top line first, each line red, green, blue planes.
    QByteArray truecolour =
        PcxHeader(8, 3, 2, 2, 2, 1, 300, 300) + QByteArray::fromHex("13c11612c11511c11403c10602c10501c104");
    // 256 colours 2 x 1 with its palette behind the mark 12.
    QByteArray indexed = PcxHeader(8, 1, 2, 1, 2, 1, 300, 300) + QByteArray::fromHex("04c1c8") + '\x0C';
    for (int i = 0; i < 256; ++i) {
        const DWORD c = i < int(palette.size()) ? palette[size_t(i)] : 0;
        indexed += char(c & 0xFF);
        indexed += char((c >> 8) & 0xFF);
        indexed += char(c >> 16);
    }

    const struct {
        const char* name;
        int depth, width, height;
        std::vector<BYTE> store;
        QByteArray file;
    } cases[] = {
        {"mono", CD_MONOCHROME, 10, 1, {0xAB, 0xC0}, mono},
        {"16", CD_16COLORS, 3, 1, {0x5A, 0xF0}, sixteen},
        {"true", CD_TRUECOLOR, 2, 2, {1, 2, 3, 4, 5, 6, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16}, truecolour},
        {"256", CD_256COLORS, 2, 1, {4, 0xC8}, indexed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKV_Bitmap b;
        Make(b, c.depth, c.width, c.height, c.store, palette);
        const QString path = Path(QString("%1.pcx").arg(c.name));
        ASSERT_EQ(b.SavePCX(path, 1), 0);
        EXPECT_EQ(ReadFile(path).toHex(' '), c.file.toHex(' '));

        CKV_Bitmap back;
        ASSERT_TRUE(WriteFile(path, c.file));
        ASSERT_EQ(back.LoadPCX(path), 0);
        EXPECT_EQ(back.GetColorDepth(), c.depth);
        EXPECT_EQ(back.GetWidth(), c.width);
        EXPECT_EQ(back.GetHeight(), c.height);
        EXPECT_EQ(Store(back), Store(b));
        if (c.depth == CD_MONOCHROME) {
            EXPECT_EQ(back.Palette()[0], 0u);
            EXPECT_EQ(back.Palette()[1], 0xFFFFFFu);
        } else if (c.depth != CD_TRUECOLOR) {
            for (size_t i = 0; i < palette.size(); ++i)
                EXPECT_EQ(back.Palette()[i], palette[i]) << i;
        }
    }

    // Packed 16 colours: each line is the header's bytes per line, padding included (writers pad
    // odd lengths to an even number of bytes).
    const struct {
        QByteArray file;
        std::vector<BYTE> store;
    } packed[] = {
        {PcxHeader(4, 1, 3, 2, 2, 1, 300, 300) + QByteArray::fromHex("5ac1f0"
                                                                     "12c130"),
         {0x12, 0x30, 0x5A, 0xF0}},
        {PcxHeader(4, 1, 5, 2, 4, 1, 300, 300) + QByteArray::fromHex("12345000"
                                                                     "6789a000"),
         {0x67, 0x89, 0xA0, 0, 0x12, 0x34, 0x50, 0}},
    };
    for (const auto& p : packed) {
        ASSERT_TRUE(WriteFile(Path("p.pcx"), p.file));
        CKV_Bitmap b;
        ASSERT_EQ(b.LoadPCX(Path("p.pcx")), 0);
        EXPECT_EQ(b.GetColorDepth(), CD_16COLORS);
        EXPECT_EQ(Store(b), p.store);
    }
}

QByteArray Bmp(int width, int height, int bits, int pixelOffset, int imageSize,
               const std::vector<DWORD>& table, const QByteArray& pixels, std::uint32_t coloursUsed = 0) {
    QByteArray f("BM");
    Put32(f, std::uint32_t(54 + 4 * table.size() + pixels.size()));
    Put32(f, 0);
    Put32(f, std::uint32_t(pixelOffset));
    for (std::uint32_t v : {40u, std::uint32_t(width), std::uint32_t(height)})
        Put32(f, v);
    Put16(f, 1);
    Put16(f, bits);
    if (coloursUsed == 0)
        coloursUsed = std::uint32_t(table.size());
    for (std::uint32_t v : {0u, std::uint32_t(imageSize), 2835u, 2835u, coloursUsed, 0u})
        Put32(f, v);
    for (DWORD c : table)
        Put32(f, c);
    return f + pixels;
}

TEST_F(ImagingConformanceTest, BmpRowsAreRepackedToTheStore) {
    const struct {
        const char* name;
        QByteArray file;
        int depth;
        std::vector<BYTE> store;
    } cases[] = {
        // 24 bits 3 wide: rows of 12 bytes in the file, 10 in the store.
        {"24 bit",
         Bmp(3, 2, 24, 54, 24, {},
             QByteArray::fromHex("010203040506070809000000"
                                 "111213141516171819000000")),
         CD_TRUECOLOR,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0}},
        // 4 bits 9 wide, image size 0: rows of 8 bytes in the file, 6 in the store.
        {"4 bit",
         Bmp(9, 2, 4, 54 + 8, 0, {0x0000FF, 0x00FF00},
             QByteArray::fromHex("0110011001000000"
                                 "1001100110000000")),
         CD_16COLORS,
         {0x01, 0x10, 0x01, 0x10, 0x01, 0x00, 0x10, 0x01, 0x10, 0x01, 0x10, 0x00}},
        // Pixel offset 0: the pixels follow the colour table.
        {"offset 0",
         Bmp(2, 1, 8, 0, 0, {0x0000FF, 0x00FF00}, QByteArray::fromHex("01000000")),
         CD_256COLORS,
         {1, 0}},
        // Only the low 16 bits of the colours-used field count.
        {"colours used 0x10002",
         Bmp(2, 1, 8, 54 + 8, 0, {0x0000FF, 0x00FF00}, QByteArray::fromHex("00010000"), 0x10002),
         CD_256COLORS,
         {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(Path("r.bmp"), c.file));
        CKV_Bitmap b;
        ASSERT_EQ(b.LoadBMP(Path("r.bmp")), 0);
        EXPECT_EQ(b.GetColorDepth(), c.depth);
        EXPECT_EQ(Store(b), c.store);
        if (c.depth != CD_TRUECOLOR) {
            // Table entries blue, green, red become red | green << 8 | blue << 16.
            EXPECT_EQ(b.Palette()[0], 0xFF0000u);
            EXPECT_EQ(b.Palette()[1], 0x00FF00u);
        }
    }
    // A file that fails half way keeps the picture, its depth and its palette.
    CKV_Bitmap held;
    Make(held, CD_16COLORS, 4, 1, {0x01, 0x23}, {0x111111, 0x222222});
    ASSERT_TRUE(
        WriteFile(Path("cut.bmp"), Bmp(4, 1, 4, 54 + 8, 0, {0x0000FF, 0x00FF00}, QByteArray::fromHex("01"))));
    EXPECT_EQ(held.LoadBMP(Path("cut.bmp")), -3);
    EXPECT_EQ(held.GetColorDepth(), CD_16COLORS);
    EXPECT_EQ(held.Palette()[0], 0x111111u);
    EXPECT_EQ(Store(held), (std::vector<BYTE>{0x01, 0x23}));
}

TEST_F(ImagingConformanceTest, StoredRecordWritesNoAddressAndReadsBack) {
    // A record as older versions wrote it, with a memory address in the pointer field.
    QByteArray r;
    Put32(r, 1);
    Put32(r, CD_MONOCHROME);
    for (int i = 0; i < 256; ++i)
        Put32(r, i == 1 ? 0xFFFFFFu : 0u);
    r += QByteArray::fromHex("0000000000005940"); // 100.0
    r += QByteArray::fromHex("0000000000004940"); // 50.0
    Put32(r, 0x00ABCDEF);
    for (std::uint32_t v : {0u, 17u, 2u, 4u})
        Put32(r, v);
    Put16(r, 1);
    Put16(r, 1);
    Put32(r, 0x0012F4C8);
    r += QByteArray::fromHex("ffff80ff"
                             "00000000");
    ASSERT_EQ(r.size(), 1076 + 8);

    CKV_Bitmap b;
    ASSERT_EQ(b.ReadStoredRecord(r.constData(), r.size()), r.size());
    EXPECT_EQ(b.GetWidth(), 17);
    EXPECT_EQ(b.GetHeight(), 2);
    EXPECT_EQ(b.GetRealHeight(), 50.0);
    EXPECT_EQ(b.GetBGColor(), 0xABCDEFu);
    EXPECT_EQ(b.GetRGBColor(16, 0), 0xFFFFFFu);
    EXPECT_EQ(b.GetRGBColor(16, 1), 0u);
    QByteArray expected = r;
    expected.replace(1072, 4, QByteArray(4, '\0'));
    EXPECT_EQ(b.StoredRecord().toHex(), expected.toHex());
}

// Every conversion of one four-pixel line per depth, checked on the raw store.
TEST_F(ImagingConformanceTest, ConversionsOnTheStore) {
    // Palette grey values: 0, 127, 128, 76 (pure red).
    const std::vector<DWORD> palette = {0x000000, 0x80807F, 0x808080, 0x0000FF};
    auto source = [&palette](CKV_Bitmap& b, int depth) {
        switch (depth) {
        case CD_MONOCHROME:
            return Make(b, depth, 4, 1, {0xB0, 0x00}); // 1 0 1 1
        case CD_16COLORS:
            return Make(b, depth, 4, 1, {0x01, 0x23}, palette);
        case CD_256COLORS:
            return Make(b, depth, 4, 1, {0, 1, 2, 3}, palette);
        case CD_GRAYSCALE:
            return Make(b, depth, 4, 1, {0, 127, 128, 255});
        default:
            return Make(b, depth, 4, 1, {0, 0, 0, 0x80, 0x80, 0x7F, 0x80, 0x80, 0x80, 0, 0, 0xFF});
        }
    };
    using V = std::vector<BYTE>;
    const struct {
        int from, to;
        V store;
    } cases[] = {
        {CD_MONOCHROME, CD_16COLORS, {0x10, 0x11}},
        {CD_MONOCHROME, CD_256COLORS, {1, 0, 1, 1}},
        {CD_MONOCHROME, CD_GRAYSCALE, {255, 0, 255, 255}},
        {CD_MONOCHROME, CD_TRUECOLOR, {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255}},
        {CD_16COLORS, CD_MONOCHROME, {0x20, 0}},
        {CD_16COLORS, CD_256COLORS, {0, 1, 2, 3}},
        {CD_16COLORS, CD_GRAYSCALE, {0, 127, 128, 76}},
        {CD_16COLORS, CD_TRUECOLOR, {0, 0, 0, 0x80, 0x80, 0x7F, 0x80, 0x80, 0x80, 0, 0, 0xFF}},
        {CD_256COLORS, CD_MONOCHROME, {0x20, 0}},
        {CD_256COLORS, CD_16COLORS, {0x0D, 0xD1}},
        {CD_256COLORS, CD_GRAYSCALE, {0, 127, 128, 76}},
        {CD_256COLORS, CD_TRUECOLOR, {0, 0, 0, 0x80, 0x80, 0x7F, 0x80, 0x80, 0x80, 0, 0, 0xFF}},
        {CD_GRAYSCALE, CD_MONOCHROME, {0x30, 0}},
        {CD_GRAYSCALE, CD_16COLORS, {0x07, 0x8F}},
        {CD_GRAYSCALE, CD_256COLORS, {0, 127, 128, 255}},
        {CD_GRAYSCALE, CD_TRUECOLOR, {0, 0, 0, 127, 127, 127, 128, 128, 128, 255, 255, 255}},
        {CD_TRUECOLOR, CD_MONOCHROME, {0x20, 0}},
        // Dither matrix values 0, 8, 2, 10 along the top line.
        {CD_TRUECOLOR, CD_16COLORS, {0x0D, 0xD1}},
        {CD_TRUECOLOR, CD_256COLORS, {0, 164, 164, 7}},
        {CD_TRUECOLOR, CD_GRAYSCALE, {0, 127, 128, 76}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        CKV_Bitmap b;
        source(b, c.from);
        switch (c.to) {
        case CD_MONOCHROME:
            b.ConvertToMonochrome();
            break;
        case CD_16COLORS:
            b.ConvertTo16Colors();
            break;
        case CD_256COLORS:
            b.ConvertTo256Colors();
            break;
        case CD_GRAYSCALE:
            b.ConvertToGrayScale();
            break;
        default:
            b.ConvertToTrueColor();
            break;
        }
        EXPECT_EQ(b.GetColorDepth(), c.to);
        EXPECT_EQ(b.GetWidth(), 4);
        V expected = c.store;
        expected.resize(size_t(b.GetBPL()));
        EXPECT_EQ(Store(b), expected);
        const DWORD* p = b.Palette();
        if (c.to == CD_16COLORS || c.to == CD_256COLORS) {
            if (c.from == CD_MONOCHROME) {
                EXPECT_EQ(p[0], 0u);
                EXPECT_EQ(p[1], 0xFFFFFFu);
            } else if (c.from == CD_16COLORS) {
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(p[i], palette[size_t(i)]);
            } else if (c.from == CD_GRAYSCALE) {
                EXPECT_EQ(p[15], c.to == CD_16COLORS ? 0xF0F0F0u : 0x0F0F0Fu);
                EXPECT_EQ(p[7], c.to == CD_16COLORS ? 0x707070u : 0x070707u);
            } else if (c.to == CD_16COLORS) {
                EXPECT_EQ(p[13], 0xFFAAFFu); // red 255, green 85 * 2, blue 255
                EXPECT_EQ(p[4], 0x00AA00u);
            } else {
                EXPECT_EQ(p[164], 0x808080u);
                EXPECT_EQ(p[7], 0x0000E0u);
            }
        }
    }
}

TEST_F(ImagingConformanceTest, AdjustmentsOnPaletteAndStore) {
    const std::vector<DWORD> palette = {0x000000, 0x80807F, 0x808080, 0x0000FF, 0x204080, 0x102030,
                                        0x302010, 0x405060, 0x506070, 0x607080, 0x708090, 0x8090A0,
                                        0x90A0B0, 0xA0B0C0, 0xB0C0D0, 0xC0D0E0, 0x336699};
    // Palette pictures change entries 0 to 15 (16 colours) only and never their pixels.
    {
        CKV_Bitmap b;
        Make(b, CD_16COLORS, 4, 1, {0x01, 0x23}, palette);
        b.Negative();
        EXPECT_EQ(b.Palette()[4], 0xDFBF7Fu);
        EXPECT_EQ(b.Palette()[16], 0x336699u);
        b.Filter(0x80FF40);
        EXPECT_EQ(b.Palette()[4], DWORD(0x7F * 0x40 / 255) | (0xBF << 8) | ((0xDF * 0x80 / 255) << 16));
        EXPECT_EQ(b.Palette()[16], 0x336699u);
        EXPECT_EQ(Store(b), (std::vector<BYTE>{0x01, 0x23}));
        EXPECT_EQ(b.GetColorDepth(), CD_16COLORS);
    }
    // Monochrome: Negative inverts every byte of the store; Filter goes to 256 colours first.
    {
        CKV_Bitmap b;
        Make(b, CD_MONOCHROME, 4, 1, {0xB0, 0x00});
        b.Negative();
        EXPECT_EQ(Store(b), (std::vector<BYTE>{0x4F, 0xFF}));
        b.Filter(0x80FF40);
        EXPECT_EQ(b.GetColorDepth(), CD_256COLORS);
        EXPECT_EQ(Store(b), (std::vector<BYTE>{0, 1, 0, 0}));
        EXPECT_EQ(b.Palette()[0], 0u);
        EXPECT_EQ(b.Palette()[1], 0x80FF40u);
    }
    // Grey goes to true colour first.
    {
        CKV_Bitmap b;
        Make(b, CD_GRAYSCALE, 1, 1, {200});
        b.Filter(0x80FF40);
        EXPECT_EQ(b.GetColorDepth(), CD_TRUECOLOR);
        EXPECT_EQ(Store(b), (std::vector<BYTE>{200 * 0x80 / 255, 200, 200 * 0x40 / 255, 0}));
    }
    // Brightness and contrast: (0, 0) leaves even a monochrome picture as it is; anything else
    // converts it to 256 colours and adjusts the palette.
    {
        CKV_Bitmap b;
        Make(b, CD_MONOCHROME, 4, 1, {0xB0, 0x00});
        b.BrightnessContrast(0, 0);
        EXPECT_EQ(b.GetColorDepth(), CD_MONOCHROME);
        b.BrightnessContrast(0, -50);
        EXPECT_EQ(b.GetColorDepth(), CD_256COLORS);
        EXPECT_EQ(b.Palette()[0], 0x404040u);
        EXPECT_EQ(b.Palette()[1], 0xBFBFBFu);
    }
    // Both at once, on every level of a grey picture.
    const struct {
        int brightness, contrast;
        std::vector<std::pair<int, int>> levels;
    } cases[] = {
        // shift 25, k 89: 0 below 64, 255 above 242, else (i - 153) * 100 / 71 + 128 + 25.
        {20, 30, {{0, 25}, {63, 25}, {64, 28}, {100, 79}, {200, 219}, {242, 255}, {243, 255}}},
        // shift -38: (i - 166) * 60 / 100 + 128 - 38.
        {-30, -40, {{0, 0}, {100, 51}, {166, 90}, {255, 143}}},
        // Clamped to -100 and -100: every level 0.
        {-150, -150, {{0, 0}, {128, 0}, {255, 0}}},
        {-100, 0, {{0, 0}, {255, 0}}},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> ramp(256);
        for (int i = 0; i < 256; ++i)
            ramp[size_t(i)] = BYTE(i);
        CKV_Bitmap g;
        Make(g, CD_GRAYSCALE, 256, 1, ramp);
        g.BrightnessContrast(c.brightness, c.contrast);
        for (const auto& [level, result] : c.levels)
            EXPECT_EQ(int(g.Bits()[level]), result)
                << c.brightness << "/" << c.contrast << " level " << level;
    }
}

TEST_F(ImagingConformanceTest, AveragingCutByHand) {
    // Corners (0, 0), (0, 1), (1, 1) of a 2 x 2 picture. Into 1 x 1 the half-widths become 1.0:
    // seven offsets -1 to 0.8 each way, all in column 0, four samples in the bottom row and three
    // in the top one: (4 bottom + 3 top) / 7.
    {
        CKV_Bitmap g;
        Make(g, CD_GRAYSCALE, 2, 2, {0, 210, 70, 140}); // bottom row 0, 210; top row 70, 140
        ASSERT_EQ(g.SuperCut({0, 0}, {0, 1}, {1, 1}, 1, 1), 0);
        EXPECT_EQ(g.GetColorDepth(), CD_GRAYSCALE);
        EXPECT_EQ(Store(g), (std::vector<BYTE>{30, 0}));
    }
    {
        CKV_Bitmap t;
        // Bottom row: (B 0, G 14, R 0), (9, 9, 9); top row: (140, 7, 70), (9, 9, 9).
        Make(t, CD_TRUECOLOR, 2, 2, {0, 14, 0, 9, 9, 9, 140, 7, 70, 9, 9, 9});
        ASSERT_EQ(t.SuperCut({0, 0}, {0, 1}, {1, 1}, 1, 1), 0);
        EXPECT_EQ(Store(t), (std::vector<BYTE>{60, 11, 30, 0}));
    }
    // Into 2 x 1: half-width 4/3 across, nine offsets; output column 0 samples input column 0
    // eight times and column 1 once, output column 1 seven and two times.
    {
        CKV_Bitmap g;
        Make(g, CD_GRAYSCALE, 2, 2, {0, 210, 70, 140});
        ASSERT_EQ(g.SuperCut({0, 0}, {0, 1}, {1, 1}, 2, 1), 0);
        EXPECT_EQ(Store(g), (std::vector<BYTE>{2940 / 63, 3990 / 63}));
    }
    // Cut: W and H are 1.1 times the corner distances, truncated.
    CKV_Bitmap b;
    Make(b, CD_256COLORS, 8, 8, std::vector<BYTE>(64, 3));
    ASSERT_EQ(b.Cut({0, 3}, {3, 7}, {7, 4}), 0); // both sides 5 long, fourth corner (4, 0)
    EXPECT_EQ(b.GetWidth(), 5);
    EXPECT_EQ(b.GetHeight(), 5);
    EXPECT_DOUBLE_EQ(b.GetRealWidth(), 100.0 * 5 / 8);
}

// ---------------------------------------------------------------------------------------------
// Barcodes

struct Canvas {
    QImage image;
    int x0, y0;
};

Canvas Paint(CKV_Barcode& code, int w, int h, bool printer, int dpi = 300) {
    const int margin = 20;
    Canvas c{QImage(w + 2 * margin, h + 2 * margin, QImage::Format_RGB32), margin, margin};
    c.image.fill(Qt::white);
    c.image.setDotsPerMeterX(qRound(dpi / 0.0254));
    c.image.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
        pw::Dc dc(&c.image);
        dc.setPrinter(printer);
        code.PaintCode(&dc, margin, margin, w, h);
    }
    return c;
}

bool Black(QRgb p) {
    return qRed(p) < 64 && qGreen(p) < 64 && qBlue(p) < 64;
}
// The text colour 128 is a dark red; anti-aliased glyph edges stay red rather than grey.
bool Reddish(QRgb p) {
    return qRed(p) > qGreen(p) + 40;
}

// [first, last + 1) of the black pixels of a line or a column, relative to the rectangle.
std::pair<int, int> BlackRun(const Canvas& c, int at, bool column) {
    int first = -1, last = -2;
    const int n = column ? c.image.height() : c.image.width();
    for (int i = 0; i < n; ++i) {
        const QRgb p = column ? c.image.pixel(c.x0 + at, i) : c.image.pixel(i, c.y0 + at);
        if (Black(p)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    const int origin = column ? c.y0 : c.x0;
    return {first - origin, last + 1 - origin};
}

// Whether red text pixels lie only inside the box (relative to the rectangle), and some do.
bool TextOnlyIn(const Canvas& c, QRect box) {
    int inside = 0;
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x)
            if (Reddish(c.image.pixel(x, y))) {
                if (!box.contains(x - c.x0, y - c.y0))
                    return false;
                ++inside;
            }
    return inside > 0;
}

TEST(BarcodeConformanceTest, CheckDigitsAndContrastBoundary) {
    const struct {
        int type;
        const char* text;
        int check;
    } digits[] = {{BT_EAN8, "7351353", 7},
                  {BT_EAN8, "73513537", 7},
                  {BT_EAN13, "978020137962", 4},
                  {BT_EAN13, "5901234123457", 7},
                  {BT_EAN13, "000000000000", 0}};
    for (const auto& d : digits) {
        CKV_Barcode code;
        code.SetParams(d.text, d.type);
        EXPECT_EQ(d.type == BT_EAN8 ? code.GetEAN8CheckChar() : code.GetEAN13CheckChar(), d.check) << d.text;
        EXPECT_EQ(code.IsCorrect(), 0) << d.text;
    }
    const struct {
        int type;
        const char* text;
        std::uint32_t bars;
        int result;
    } cases[] = {
        {BT_CODE39, "A", 0x4D4D4D, 0}, // 255 - 77 = 178
        {BT_CODE39, "A", 0x4E4E4E, 1}, // 177
        {BT_CODE93, "*A*", 0, 0},
        {BT_CODE25_ITF, "1A", 0, 2},
        {BT_CODE25_INVERT, "0123456789", 0, 0},
        {BT_EAN13, "97802013796245", 0, 3},
    };
    for (const auto& c : cases) {
        CKV_Barcode code;
        code.SetParams(c.text, c.type);
        code.SetColors(0xFFFFFF, c.bars, 0);
        EXPECT_EQ(code.IsCorrect(), c.result) << c.type << " " << c.text;
    }
}

TEST(BarcodeConformanceTest, PrintedLinearCodesInWholeDots) {
    // N = modules between the quiet zones + 24 (2 x 3.6 / 0.3); u = W / N dots; the rectangle is
    // narrowed to N u, centred; bars start 12 modules in.
    // On the screen the same symbols are scaled to the rectangle: S = 2Q + the elements.
    const struct {
        int type;
        const char* text;
        bool printer;
        int w;
        int left, right; // black extent relative to the rectangle
        int drawLeft, drawWidth;
    } cases[] = {
        // Code 39 "A": start 16, A 16, stop 15 modules: N = 71.
        {BT_CODE39, "A", true, 720, 5 + 120, 5 + 590, 5, 710},
        {BT_CODE39, "A", true, 71, 12, 59, 0, 71},
        {BT_CODE39, "A", false, 710, 120, 590, 0, 710},
        // Matrix "1": start 8, digit 10, stop 7 modules: N = 49.
        {BT_CODE25_MATRIX, "1", true, 495, 2 + 120, 2 + 370, 2, 490},
        // Datalogic "1": start 4, digit 10, stop 5 modules: N = 43.
        {BT_CODE25_DATALOGIC, "1", true, 430, 120, 310, 0, 430},
        // Industrial "1": each bar counts with its narrow space, the last one without: start 10,
        // digit 14, stop 9, N = 57.
        {BT_CODE25_INDUSTRIAL, "1", true, 570, 120, 450, 0, 570},
        // IATA "1": start 4, digit 14, stop 5: N = 47.
        {BT_CODE25_IATA, "1", true, 470, 120, 350, 0, 470},
        // Invert "1": spaces each followed by a narrow bar: start 12, digit 14, stop 10, N = 60.
        {BT_CODE25_INVERT, "1", true, 600, 130, 480, 0, 600},
        // Code 93 "A": start 9, A 9, stop and bar 10 modules: N = 52.
        {BT_CODE93, "A", true, 520, 120, 400, 0, 520},
        {BT_CODE93, "A", false, 520, 120, 400, 0, 520},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.w << (c.printer ? " printed" : " screen"));
        CKV_Barcode code;
        code.SetParams(c.text, c.type);
        code.TextColor(128, 0);
        const Canvas canvas = Paint(code, c.w, 200, c.printer);
        EXPECT_EQ(BlackRun(canvas, 100, false), std::make_pair(c.left, c.right));
        EXPECT_EQ(code.DrawLeft(), canvas.x0 + c.drawLeft);
        EXPECT_EQ(code.DrawWidth(), c.drawWidth);
        // Without text the bars run from 5 % to 95 % of the height.
        EXPECT_EQ(BlackRun(canvas, c.left, true), std::make_pair(10, 190));
    }
    // One dot per module does not fit: the placeholder.
    CKV_Barcode code;
    code.SetParams("A", BT_CODE39);
    code.TextColor(128, 0);
    const Canvas small = Paint(code, 70, 200, true);
    EXPECT_EQ(BlackRun(small, 100, false).first, -1); // the outline, 3 dots wide on the edge
    EXPECT_EQ(BlackRun(small, 100, false).second, 72);
}

TEST(BarcodeConformanceTest, TextBandAndStoredDrawingRectangle) {
    CKV_Barcode code;
    code.SetParams("A", BT_CODE39);
    const Canvas c = Paint(code, 720, 200, true);
    // With text the bars take 25 % to 95 % of the height; the text box is 10 % to 90 % of the
    // narrowed width, 5 % to 30 % of the height, and filled with the background it covers the
    // bars' top end (transparent codes keep it).
    EXPECT_EQ(BlackRun(c, 125, true), std::make_pair(60, 190));
    EXPECT_TRUE(TextOnlyIn(c, QRect(5 + 71, 10, 568, 50)));
    const QByteArray r = code.StoredRecord();
    EXPECT_EQ(Get32(r, 12), 300u);
    EXPECT_EQ(Get32(r, 16), 300u);
    EXPECT_EQ(Get32(r, 24), std::uint32_t(c.x0 + 5));
    EXPECT_EQ(Get32(r, 28), std::uint32_t(c.y0));
    EXPECT_EQ(Get32(r, 32), 710u);
    EXPECT_EQ(Get32(r, 36), 200u);
    // Transparent: the bars keep their top end (where the red text does not cross them).
    code.SetColors(0xFFFFFF, 0, 1);
    const Canvas clear = Paint(code, 720, 200, true);
    int top = 200;
    for (int x = 125; x < 595; ++x) {
        const auto run = BlackRun(clear, x, true);
        if (run.second > run.first)
            top = std::min(top, run.first);
    }
    EXPECT_EQ(top, 50);

    // The placeholder's two lines of words, in their boxes; none with show text 0.
    CKV_Barcode none;
    none.SetParams("1", BT_CODE128);
    const Canvas words = Paint(none, 400, 300, false);
    EXPECT_TRUE(TextOnlyIn(words, QRect(40, 30, 320, 230)));
    int upper = 0, lower = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (Reddish(words.image.pixel(words.x0 + x, words.y0 + y)))
                ++(y < 130 ? upper : lower);
    EXPECT_GT(upper, 0);
    EXPECT_GT(lower, 0);
    none.TextColor(128, 0);
    const Canvas bare = Paint(none, 400, 300, false);
    for (int y = 0; y < bare.image.height(); ++y)
        for (int x = 0; x < bare.image.width(); ++x)
            ASSERT_FALSE(Reddish(bare.image.pixel(x, y))) << x << "," << y;
}

TEST(BarcodeConformanceTest, PrintedEanModuleWidthByResolution) {
    // EAN 8, transparent (no quiet zones), no text: modules of m dots, the 67 m dots centred.
    const struct {
        int dpiIndex, choice; // choice -1: automatic
        int w;
        int m; // 0: the placeholder
    } cases[] = {
        {0, -1, 400, 5},  {0, -1, 300, 4},   {0, -1, 134, 2},  {0, -1, 133, 0},
        {1, 2, 400, 5},   {1, 4, 400, 0},    {1, 4, 469, 7},   {2, -1, 700, 10},
        {3, 5, 1000, 11}, {4, -1, 2100, 30}, {4, 0, 2100, 12}, {4, -1, 2010, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.dpiIndex << " choice " << c.choice << " w " << c.w);
        CKV_Barcode code;
        code.SetParams("1234567", BT_EAN8);
        code.SetColors(0xFFFFFF, 0, 1);
        code.TextColor(128, 0);
        code.SetDPI(c.dpiIndex);
        if (c.choice >= 0)
            code.SetPointsPerLine(c.choice);
        const Canvas canvas = Paint(code, c.w, 100, true, code.GetDPI());
        const auto run = BlackRun(canvas, 50, false);
        if (c.m == 0) {
            EXPECT_EQ(run, std::make_pair(-1, c.w + 2)); // the placeholder's outline
            continue;
        }
        const int o = (c.w - 67 * c.m) / 2;
        EXPECT_EQ(run, std::make_pair(o, o + 67 * c.m));
        // The first data bar: digit 1 in set A is 0011001, modules 5 and 6.
        EXPECT_TRUE(Black(canvas.image.pixel(canvas.x0 + o + 5 * c.m, canvas.y0 + 50)));
        EXPECT_FALSE(Black(canvas.image.pixel(canvas.x0 + o + 5 * c.m - 1, canvas.y0 + 50)));
        EXPECT_TRUE(Black(canvas.image.pixel(canvas.x0 + o + 7 * c.m - 1, canvas.y0 + 50)));
        EXPECT_FALSE(Black(canvas.image.pixel(canvas.x0 + o + 7 * c.m, canvas.y0 + 50)));
    }
}

TEST(BarcodeConformanceTest, EanBarsGuardsAndDigitBoxes) {
    // Printed EAN 8 at 600 dpi in 700 dots: m = 10, text height t = 67 from the symbol's 670 dots,
    // gap 8; bars from 83 to H - 8, guard bars 33 higher; digits 1 to 4 from o' + 4m, 27m wide.
    {
        CKV_Barcode code;
        code.SetParams("1234567", BT_EAN8);
        code.SetColors(0xFFFFFF, 0, 1);
        code.SetDPI(3);
        const Canvas c = Paint(code, 700, 300, true, 600);
        EXPECT_EQ(BlackRun(c, 15 + 5, true), std::make_pair(50, 292));          // guard, module 0
        EXPECT_EQ(BlackRun(c, 15 + 10 * 5 + 5, true), std::make_pair(83, 292)); // module 5
        EXPECT_TRUE(TextOnlyIn(c, QRect(15 + 40, 16, 270, 67).united(QRect(15 + 360, 16, 270, 67))));
    }
    // On the screen with quiet zones: 772 units lose 51 on each side, 670 remain for 67 modules.
    {
        CKV_Barcode code;
        code.SetParams("1234567", BT_EAN8);
        code.TextColor(128, 0);
        const Canvas c = Paint(code, 772, 200, false);
        EXPECT_EQ(BlackRun(c, 100, false), std::make_pair(51, 51 + 670));
        EXPECT_EQ(code.DrawLeft(), c.x0 + 51);
        EXPECT_EQ(code.DrawWidth(), 670);
        EXPECT_EQ(BlackRun(c, 51 + 55, true), std::make_pair(10, 190));
    }
    // EAN 13 on the screen with text, transparent, 1052 units: p = 102, 10 units per module from
    // 92 on; t = 78, g = 9: bars from 96, guard bars from 57, to H - 9.
    {
        CKV_Barcode code;
        code.SetParams("400638133393", BT_EAN13);
        code.SetColors(0xFFFFFF, 0, 1);
        const Canvas c = Paint(code, 1052, 300, false);
        EXPECT_EQ(BlackRun(c, 200, false), std::make_pair(92, 92 + 950));
        EXPECT_EQ(BlackRun(c, 97, true), std::make_pair(57, 291));
        EXPECT_EQ(BlackRun(c, 92 + 60 + 5, true), std::make_pair(96, 291)); // digit 2 "0", module 6
    }
}

TEST(BarcodeConformanceTest, SubstitutedCharactersDrawAsTheirStandIns) {
    // Code 39 draws a character outside its table as "$", Code 93 as "/"; Code 2/5 stops at the
    // first character that is not a digit; EAN draws a missing check digit and keeps the text.
    const struct {
        int type;
        const char* text;
        const char* same;
    } cases[] = {
        {BT_CODE39, "AbC", "A$C"},
        {BT_CODE93, "A#C", "A/C"},
        {BT_CODE25_MATRIX, "12A4", "12"},
        {BT_EAN8, "1234567", "12345670"},
        {BT_EAN13, "400638133393", "4006381333931"},
    };
    for (const auto& c : cases) {
        for (bool printer : {false, true}) {
            CKV_Barcode code, same;
            code.SetParams(c.text, c.type);
            same.SetParams(c.same, c.type);
            code.TextColor(128, 0);
            same.TextColor(128, 0);
            const Canvas drawn = Paint(code, 900, 120, printer);
            EXPECT_EQ(drawn.image, Paint(same, 900, 120, printer).image)
                << c.type << " " << c.text << (printer ? " printed" : "");
            EXPECT_GT(BlackRun(drawn, 60, false).first, 5) << "not the placeholder";
            EXPECT_STREQ(code.GetText(), c.text);
        }
    }
}

} // namespace
