// Picture operations: conversions with the dither matrix and the fixed palettes, colour
// adjustments, and the geometric operations.

#include "ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace imaging_test;

namespace {

// A true-colour picture of the given colours (0x00BBGGRR values), top row first.
void TrueColour(CKV_Bitmap& b, int width, int height, const std::vector<DWORD>& colours) {
    BITMAP h;
    h.bmWidth = width;
    h.bmHeight = height;
    h.bmBitsPixel = 24;
    // Rows are padded to whole 16-bit words: a width of 1 needs 24 bits and gets 4 bytes, a width
    // of 3 needs 72 bits and gets 10.
    h.bmWidthBytes = (width * 24 + 15) / 16 * 2;
    std::vector<BYTE> px(size_t(h.bmWidthBytes) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The list wraps round, so one colour fills the whole picture and a list one row long
            // repeats on each line. It must not be empty, as its size is the divisor.
            const DWORD c = colours[size_t(y * width + x) % colours.size()];
            // The buffer holds the bottom line first, so y = 0 at the top goes to the last row.
            // The padding keeps the zeros the vector was created with.
            BYTE* p = px.data() + size_t(height - 1 - y) * h.bmWidthBytes + 3 * x;
            // A colour value has red in its low byte, while a 24-bit pixel lies in memory as blue,
            // green, red, hence the reversed order.
            p[0] = BYTE(c >> 16), p[1] = BYTE(c >> 8), p[2] = BYTE(c);
        }
    h.bmBits = px.data();
    // px ends with this function while the callers go on reading b, so the picture must have its
    // own copy of the pixels by the time Recreate returns.
    b.Recreate(&h, int(px.size()), CD_TRUECOLOR, nullptr, 0, nullptr, 100, 100);
}

// Index of the pixel at (x, y from the top) of a palette picture.
int Index(const CKV_Bitmap& b, int x, int y) {
    const BYTE* row = b.Bits() + size_t(b.GetHeight() - 1 - y) * b.GetBPL();
    // With 16 colours two pixels share a byte, the even x in the high half: x = 3 reads the low
    // half of row[1]. Other depths are read as one byte per pixel, so this does not serve
    // monochrome or true colour.
    return b.GetColorDepth() == CD_16COLORS ? ((x % 2 ? row[x / 2] : row[x / 2] >> 4) & 15) : row[x];
}

// Turns a line counted from the top into the buffer row that GetRGBColor expects, which counts
// from the bottom. The result is a 0x00BBGGRR value like those given to TrueColour.
DWORD At(const CKV_Bitmap& b, int x, int y) {
    return b.GetRGBColor(x, b.GetHeight() - 1 - y);
}

TEST(BitmapOperationsTest, GreyValueAndMonochromeThreshold) {
    EXPECT_EQ(CKV_Bitmap::GetGray(0xFFFFFF), 255);
    EXPECT_EQ(CKV_Bitmap::GetGray(0x0000FF), 76); // 299 * 255 / 1000
    EXPECT_EQ(CKV_Bitmap::GetGray(0x808080), 128);
    CKV_Bitmap b;
    // (127, 128, 128) is grey 127: black; (128, 128, 128): white.
    TrueColour(b, 2, 1, {0x80807F, 0x808080});
    // Lowering red by one takes 299/1000 from the grey value: 127.701, cut to 127. The two pixels
    // therefore lie directly on either side of the threshold.
    b.ConvertToMonochrome();
    EXPECT_EQ(b.GetColorDepth(), CD_MONOCHROME);
    EXPECT_EQ(At(b, 0, 0), 0u);
    EXPECT_EQ(At(b, 1, 0), 0xFFFFFFu);
}

TEST(BitmapOperationsTest, DitheredConversionsFromTrueColour) {
    CKV_Bitmap white, black;
    TrueColour(white, 4, 4, {0xFFFFFF});
    TrueColour(black, 4, 4, {0});
    // The ends of the scale must not be dithered. White is clamped at 255 whatever is added, and
    // black rises by at most 4 * 15 = 60 in red and blue and 30 in green, short of the first steps
    // at 128 and 64.
    white.ConvertTo16Colors();
    black.ConvertTo16Colors();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Index(white, x, y), 15);
            EXPECT_EQ(Index(black, x, y), 0);
        }
    // An index holds red in bit 0, green in bits 1 and 2 and blue in bit 3. Index 4 is therefore
    // green level 2, and index 9 is full red with full blue.
    EXPECT_EQ(white.Palette()[15], 0xFFFFFFu);
    EXPECT_EQ(white.Palette()[4], 0x00AA00u); // green 85 * 2
    EXPECT_EQ(white.Palette()[9], 0xFF00FFu);

    // Mid grey 120 at each matrix value: red' = 120 + 4m crosses 128 at m >= 2.
    CKV_Bitmap mid;
    TrueColour(mid, 4, 4, {0x787878});
    mid.ConvertTo16Colors();
    // The matrix is laid out with the top line first and holds each value from 0 to 15 once, so a
    // picture of 4 x 4 pixels meets each threshold exactly once.
    const int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int m = matrix[y][x];
            // Green gets half the addition because its steps are 64 wide instead of 128. At m = 0
            // both values are 120 and the index is 2; at m = 2 they are 128 and 124, index 11; at
            // m = 4 they are 136 and 128, index 13.
            const int r = std::min(120 + 4 * m, 255), g = std::min(120 + 2 * m, 255);
            EXPECT_EQ(Index(mid, x, y), (r >> 7) + ((g >> 6) << 1) + ((r >> 7) << 3)) << x << "," << y;
        }

    CKV_Bitmap colour;
    TrueColour(colour, 4, 4, {0x30A0E0}); // red 0xE0, green 0xA0, blue 0x30
    colour.ConvertTo256Colors();
    EXPECT_EQ(colour.GetColorDepth(), CD_256COLORS);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int m = matrix[y][x];
            // Red and green have steps of 32 and blue of 64, so blue gets twice the addition. Here
            // red stays at level 7 and green at level 5, while blue, 48 + 2m, reaches 64 at m = 8:
            // the index is 47 below that and 111 from there on.
            const int r = std::min(0xE0 + m, 255), g = std::min(0xA0 + m, 255),
                      bl = std::min(0x30 + 2 * m, 255);
            EXPECT_EQ(Index(colour, x, y), (r >> 5) + ((g >> 5) << 3) + (bl & 192)) << x << "," << y;
        }
    // Each palette entry shows the lower end of its step, so the highest index is 7 * 32 in red
    // and green and 3 * 64 in blue, not pure white.
    EXPECT_EQ(colour.Palette()[0xFF], 0xC0E0E0u);
}

TEST(BitmapOperationsTest, ConversionsBetweenDepthsKeepColours) {
    // Lossless paths: a 16-colour picture through 256 colours and true colour keeps its colours.
    CKV_Bitmap b;
    MakePicture(b, CD_16COLORS, 7, 5, 11);
    // Colours are compared instead of buffer bytes, because the layout of the pixels changes with
    // the depth while the visible picture must not.
    const Rgb start = Colours(b);
    b.ConvertTo256Colors();
    EXPECT_EQ(b.GetColorDepth(), CD_256COLORS);
    EXPECT_EQ(Colours(b), start);
    b.ConvertToTrueColor();
    EXPECT_EQ(Colours(b), start);

    // Grey to 256 colours keeps every byte and sets the grey ramp.
    CKV_Bitmap grey;
    MakePicture(grey, CD_GRAYSCALE, 5, 3, 12);
    // The copy is taken before the conversion and includes the padding. A grey byte is already its
    // own level, so with a ramp as palette the same byte can serve as an index.
    const std::vector<BYTE> bytes(grey.Bits(), grey.Bits() + grey.BufferLength());
    grey.ConvertTo256Colors();
    EXPECT_EQ(std::vector<BYTE>(grey.Bits(), grey.Bits() + grey.BufferLength()), bytes);
    EXPECT_EQ(grey.Palette()[77], 0x4D4D4Du);

    // Grey to 16 colours: index = level >> 4 with a ramp of 16 * i.
    CKV_Bitmap g16;
    MakePicture(g16, CD_GRAYSCALE, 5, 3, 13);
    // The levels have to be read first: after the conversion only their upper four bits are left
    // in the picture.
    const Rgb levels = Colours(g16);
    g16.ConvertTo16Colors();
    for (int i = 0; i < 15; ++i) {
        // Colours holds three values per pixel and a grey pixel has them equal, so the first is
        // enough. A level of 200 becomes index 12, which the ramp shows as 192.
        const int level = levels.pixels[size_t(3 * i)];
        EXPECT_EQ(Index(g16, i % 5, i / 5), level >> 4);
    }
    EXPECT_EQ(g16.Palette()[15], 0xF0F0F0u);

    // Monochrome to every depth shows the same black and white.
    for (int target = CD_16COLORS; target <= CD_TRUECOLOR; ++target) {
        CKV_Bitmap m;
        // Nine pixels take the row into a second byte, so the unpacking of the bits is also tested
        // across a byte boundary.
        MakePicture(m, CD_MONOCHROME, 9, 2, 14);
        const Rgb bw = Colours(m);
        if (target == CD_16COLORS)
            m.ConvertTo16Colors();
        else if (target == CD_256COLORS)
            m.ConvertTo256Colors();
        else if (target == CD_GRAYSCALE)
            m.ConvertToGrayScale();
        else
            m.ConvertToTrueColor();
        EXPECT_EQ(m.GetColorDepth(), target);
        EXPECT_EQ(Colours(m), bw) << target;
    }

    // 256 colours to 16 goes through true colour and the dither.
    CKV_Bitmap p256;
    MakePicture(p256, CD_256COLORS, 4, 4, 15);
    p256.ConvertTo16Colors();
    EXPECT_EQ(p256.GetColorDepth(), CD_16COLORS);
    // Index 1 being pure red shows that the fixed palette of the dither has replaced the random
    // one of the source.
    EXPECT_EQ(p256.Palette()[1], 0x0000FFu);
}

TEST(BitmapOperationsTest, BrightnessAndContrast) {
    // Every grey level through the table, checked at a few levels.
    const struct {
        int brightness, contrast;
        std::vector<std::pair<int, int>> levels; // level -> result
    } cases[] = {
        {0, 0, {{0, 0}, {77, 77}, {255, 255}}},
        {150, 0, {{0, 255}, {128, 255}}}, // clamped to 100: level + 256
        {0, 100, {{127, 0}, {128, 128}, {129, 255}}},
        {50, 0, {{0, 128}, {10, 138}, {200, 255}}}, // shift 64 counted twice
        {0, -50, {{0, 64}, {128, 128}, {255, 191}}},
        {0, 50, {{0, 0}, {63, 0}, {64, 3}, {128, 128}, {160, 190}, {200, 255}}},
    };
    for (const auto& c : cases) {
        // The picture is a single line in which pixel i has level i, so after the call
        // Bits()[level] is the result for that level. The width of 256 is even and needs no
        // padding.
        CKV_Bitmap b;
        BITMAP h;
        h.bmWidth = 256;
        h.bmHeight = 1;
        h.bmBitsPixel = 8;
        h.bmWidthBytes = 256;
        std::vector<BYTE> px(256);
        for (int i = 0; i < 256; ++i)
            px[size_t(i)] = BYTE(i);
        h.bmBits = px.data();
        b.Recreate(&h, 256, CD_GRAYSCALE, nullptr, 0, nullptr, 1, 1);
        b.BrightnessContrast(c.brightness, c.contrast);
        for (const auto& [level, result] : c.levels)
            EXPECT_EQ(int(b.Bits()[level]), result)
                << c.brightness << "/" << c.contrast << " level " << level;
    }
    // Palette pictures change their palette alone, entries 0 to 15 for 16 colours.
    CKV_Bitmap p;
    MakePicture(p, CD_16COLORS, 3, 3, 2);
    const std::vector<BYTE> pixels(p.Bits(), p.Bits() + p.BufferLength());
    // Entry 16 is the first one a 16-colour pixel cannot refer to; it is kept to show that the
    // change stops at entry 15.
    const DWORD entry16 = p.Palette()[16];
    p.BrightnessContrast(0, 100);
    for (int i = 0; i < 16; ++i)
        for (int shift : {0, 8, 16}) {
            // Full contrast sends a channel below 128 to 0 and one above it to 255, and leaves 128
            // itself alone, so no other value may remain in the sixteen entries.
            const int v = (p.Palette()[i] >> shift) & 0xFF;
            EXPECT_TRUE(v == 0 || v == 128 || v == 255);
        }
    EXPECT_EQ(p.Palette()[16], entry16);
    EXPECT_EQ(std::vector<BYTE>(p.Bits(), p.Bits() + p.BufferLength()), pixels);
}

TEST(BitmapOperationsTest, FilterNegativeAndSubLight) {
    CKV_Bitmap b;
    TrueColour(b, 2, 1, {0x204080, 0xFFFFFF});
    b.Filter(0xFFFFFF);
    EXPECT_EQ(At(b, 0, 0), 0x204080u);
    // The picture is still unchanged here. Red becomes 128 * 64 / 255 = 32, green stays 64 and
    // blue becomes 32 * 128 / 255 = 16, each cut to a whole number.
    b.Filter(0x80FF40); // red * 0x40 / 255, green kept, blue * 0x80 / 255
    EXPECT_EQ(At(b, 0, 0), DWORD(0x80 * 0x40 / 255) | (0x40 << 8) | ((0x20 * 0x80 / 255) << 16));
    b.Filter(0);
    EXPECT_EQ(At(b, 1, 0), 0u);

    CKV_Bitmap grey;
    MakePicture(grey, CD_GRAYSCALE, 3, 2, 4);
    // A filter may colour a grey picture, so the result is true colour even for white, which
    // alters no value.
    grey.Filter(0xFFFFFF);
    EXPECT_EQ(grey.GetColorDepth(), CD_TRUECOLOR);

    for (int depth = 0; depth <= 4; ++depth) {
        CKV_Bitmap n;
        MakePicture(n, depth, 7, 3, unsigned(20 + depth));
        const Rgb start = Colours(n);
        n.Negative();
        const Rgb negative = Colours(n);
        for (size_t i = 0; i < start.pixels.size(); ++i)
            ASSERT_EQ(negative.pixels[i], 255 - start.pixels[i]) << depth;
        // 255 - (255 - v) is v again, so the second call must restore the start in each depth,
        // whether the pixels or the palette were changed.
        n.Negative();
        EXPECT_EQ(Colours(n), start) << depth;
    }

    // Each channel v becomes 255 - (255 - v) * (255 - c) / 255.
    CKV_Bitmap s;
    TrueColour(s, 1, 1, {0x102030});
    s.SubLight(0x406080);
    const DWORD got = At(s, 0, 0);
    // The division cuts before the subtraction, so the result is rounded up. For red, v = 48 and c
    // = 128: 207 * 127 / 255 is 103, which gives 152. With c = 0 the value stays, with c = 255 it
    // becomes 255.
    auto expect = [](int v, int c) { return 255 - (255 - v) * (255 - c) / 255; };
    EXPECT_EQ(int(got & 0xFF), expect(0x30, 0x80));
    EXPECT_EQ(int((got >> 8) & 0xFF), expect(0x20, 0x60));
    EXPECT_EQ(int(got >> 16), expect(0x10, 0x40));
}

TEST(BitmapOperationsTest, FlipMirrorTurnInEveryDepth) {
    for (int depth = 0; depth <= 4; ++depth) {
        CKV_Bitmap b;
        // The sides are odd and unequal, so a confusion of width and height shows, and a row of 7
        // pixels does not fill its last byte in the packed depths.
        MakePicture(b, depth, 7, 5, unsigned(30 + depth));
        const Rgb start = Colours(b);
        auto pixel = [](const Rgb& r, int x, int y) {
            const size_t i = 3 * size_t(y * r.width + x);
            return std::array<int, 3>{r.pixels[i], r.pixels[i + 1], r.pixels[i + 2]};
        };
        ASSERT_EQ(b.Flip(), 0);
        Rgb now = Colours(b);
        EXPECT_EQ(pixel(now, 2, 0), pixel(start, 2, 4));
        // The second flip restores the start, so that the mirror is judged alone.
        ASSERT_EQ(b.Flip(), 0);
        ASSERT_EQ(b.Mirror(), 0);
        now = Colours(b);
        EXPECT_EQ(pixel(now, 0, 1), pixel(start, 6, 1));
        EXPECT_EQ(pixel(now, 5, 3), pixel(start, 1, 3));
        ASSERT_EQ(b.Mirror(), 0);
        EXPECT_EQ(Colours(b), start);

        // In this picture of 7 x 5 the pixel at (x, y) after the turn comes from (y, 4 - x) before
        // it, which is why the two sides change places.
        ASSERT_EQ(b.Turn(1), 0);
        now = Colours(b);
        ASSERT_EQ(now.width, 5);
        ASSERT_EQ(now.height, 7);
        // A quarter turn clockwise: the bottom-left pixel goes to the top-left.
        EXPECT_EQ(pixel(now, 0, 0), pixel(start, 0, 4));
        EXPECT_EQ(pixel(now, 4, 6), pixel(start, 6, 0));
        // Three more quarter turns complete the circle, so the result must be the start in size as
        // well as in colours.
        ASSERT_EQ(b.Turn(3), 0);
        EXPECT_EQ(Colours(b), start) << depth;
        ASSERT_EQ(b.Turn(2), 0);
        EXPECT_EQ(pixel(Colours(b), 0, 0), pixel(start, 6, 4));
        ASSERT_EQ(b.Turn(2), 0);
        EXPECT_EQ(Colours(b), start);
        EXPECT_EQ(b.Turn(4), -5);
        EXPECT_EQ(b.Turn(-1), -5);
    }
    CKV_Bitmap empty;
    EXPECT_EQ(empty.Flip(), -2);
    EXPECT_EQ(empty.Mirror(), -2);
    EXPECT_EQ(empty.Turn(1), -2);
}

TEST(BitmapOperationsTest, SuperCutNearestPixel) {
    CKV_Bitmap b;
    MakePicture(b, CD_256COLORS, 6, 4, 40);
    const int w = 6, h = 4;
    CKV_Bitmap original;
    b.CloneBitmap(&original);
    // The corners are pixel positions, 5 apart, but are divided into 6 columns: column i reads 5 *
    // i / 6, that is 0, 0, 1, 2, 3, 4. The last column and line of the input do not appear.
    ASSERT_EQ(b.SuperCut({0, 0}, {0, h - 1}, {w - 1, h - 1}, w, h), 0);
    // Column 0 and 1 show input column 0, column i input column i - 1; the same for lines.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            EXPECT_EQ(At(b, i, j), At(original, std::max(i - 1, 0), std::max(j - 1, 0))) << i << "," << j;

    // A rotated cut: the side p1 -> p2 becomes the left edge, p2 -> p3 the bottom edge.
    CKV_Bitmap r;
    original.CloneBitmap(&r);
    // The output pixel (3, 5) reads x = 5 - 5 * 5 / 6 = 1 and y = 3 * 3 / 4 = 2, with both
    // quotients cut towards zero.
    ASSERT_EQ(r.SuperCut({5, 0}, {0, 0}, {0, 3}, 4, 6), 0);
    EXPECT_EQ(r.GetWidth(), 4);
    EXPECT_EQ(r.GetHeight(), 6);
    EXPECT_EQ(At(r, 0, 0), At(original, 5, 0));
    EXPECT_EQ(At(r, 3, 5), At(original, 1, 2));
}

TEST(BitmapOperationsTest, SuperCutCodesLeaveThePicture) {
    CKV_Bitmap b;
    MakePicture(b, CD_TRUECOLOR, 10, 10, 41);
    const Rgb start = Colours(b);
    const struct {
        QPoint p1, p2, p3;
        // Coinciding corners give -1. An output side of zero or less and a corner outside the
        // picture give -4. The fourth corner is p1 + p3 - p2 and is tested as well, though the
        // caller does not pass it.
        int w, h, code;
    } cases[] = {
        {{1, 1}, {1, 1}, {5, 5}, 4, 4, -1},  {{1, 1}, {1, 8}, {1, 1}, 4, 4, -1},
        {{1, 1}, {1, 8}, {8, 8}, 0, 4, -4},  {{1, 1}, {1, 8}, {8, 8}, 4, -1, -4},
        {{5, 1}, {1, 8}, {8, 8}, 4, 4, -4}, // fourth corner (12, 1) outside
        {{1, 1}, {1, 10}, {8, 8}, 4, 4, -4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.SuperCut(c.p1, c.p2, c.p3, c.w, c.h), c.code);
        // The same picture serves for each case, so a refused cut must leave it untouched.
        EXPECT_EQ(Colours(b), start);
    }
    CKV_Bitmap empty;
    EXPECT_EQ(empty.SuperCut({0, 0}, {0, 1}, {1, 1}, 1, 1), -2);
    EXPECT_EQ(empty.Cut({0, 0}, {0, 1}, {1, 1}), -2);
    // Resize reports a zero width with -1, where SuperCut answers -4.
    EXPECT_EQ(b.Resize(0, 5), -1);
}

TEST(BitmapOperationsTest, AveragingCutOfGreyAndTrueColour) {
    // A uniform picture averages to itself; an output of one size keeps the depth.
    CKV_Bitmap b;
    TrueColour(b, 12, 12, {0x336699});
    ASSERT_EQ(b.SuperCut({0, 0}, {0, 11}, {11, 11}, 5, 5), 0);
    EXPECT_EQ(b.GetColorDepth(), CD_TRUECOLOR);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(b, x, y), 0x336699u);

    // Left half black, right half white: the output's left stays black, its right white.
    CKV_Bitmap g;
    // The list is exactly one row of 20 pixels and repeats on each line, which makes two upright
    // halves.
    std::vector<DWORD> halves;
    for (int i = 0; i < 20; ++i)
        halves.push_back(i < 10 ? 0 : 0xFFFFFF);
    TrueColour(g, 20, 20, halves);
    g.ConvertToGrayScale();
    ASSERT_EQ(g.SuperCut({0, 0}, {0, 19}, {19, 19}, 20, 20), 0);
    EXPECT_EQ(g.GetColorDepth(), CD_GRAYSCALE);
    EXPECT_EQ(At(g, 2, 5), 0u);
    EXPECT_EQ(At(g, 17, 5), 0xFFFFFFu);
    // Column 11 has its centre at 19 * 11 / 20 = 10.45. Of the five samples across, one falls in
    // the black column 9 and four in the white column 10, which makes about 204.
    const DWORD edge = At(g, 11, 5) & 0xFF; // samples from 9.7 to 10.9
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 255u);
}

// The cut sample by sample: for palette pictures the nearest pixel, for grey and true colour a
// plain walk over the grid of samples every 0.3 pixel, widened to 32 evenly spaced samples a side
// where 0.3 would need more. The buffer the operation must give.
std::vector<BYTE> PlainCut(const CKV_Bitmap& b, QPoint p1, QPoint p2, QPoint p3, int W, int H) {
    const int w = b.GetWidth(), h = b.GetHeight();
    const int bpp = std::array{1, 4, 8, 8, 24}[size_t(b.GetColorDepth())];
    const int outRow = (W * bpp + 15) / 16 * 2;
    // The zeros matter twice: pixels of 1 and 4 bits are joined in with OR, and the padding is
    // compared along with the pixels.
    std::vector<BYTE> out(size_t(outRow) * H, 0);
    const BYTE* bits = b.Bits();
    const auto row = [&](int r) { return bits + size_t(r) * b.GetBPL(); };
    if (b.GetColorDepth() < CD_GRAYSCALE) {
        const long long dx12 = p2.x() - p1.x(), dy12 = p2.y() - p1.y();
        const long long dx23 = p3.x() - p2.x(), dy23 = p3.y() - p2.y();
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i) {
                // The two quotients are cut separately, as cutting their sum can give another
                // pixel. In the case turned by 45 degrees, i = j = 1 gives 10 + 0 + 0 = 10, while
                // 10 - 10/15 + 9/15 = 9.93 would be cut to 9.
                const int x = int(p1.x() + (dx12 * j) / H + (dx23 * i) / W);
                const int y = int(p1.y() + (dy12 * j) / H + (dy23 * i) / W);
                const BYTE* src = row(h - 1 - y);
                BYTE* dst = out.data() + size_t(H - 1 - j) * outRow;
                if (bpp == 1)
                    dst[i / 8] |= BYTE(((src[x / 8] >> (7 - x % 8)) & 1) << (7 - i % 8));
                else if (bpp == 4)
                    dst[i / 2] |= BYTE(((x % 2 ? src[x / 2] : src[x / 2] >> 4) & 15) << (i % 2 ? 0 : 4));
                else
                    dst[i] = src[x];
            }
        return out;
    }
    const int channels = b.GetColorDepth() == CD_TRUECOLOR ? 3 : 1;
    const double dx12 = p2.x() - p1.x(), dy12 = p2.y() - p1.y();
    const double dx23 = p3.x() - p2.x(), dy23 = p3.y() - p2.y();
    // Half the width of the sample window in input pixels; it grows with the enlargement. The
    // corners must differ, or the side by which it divides would have length zero.
    double rx = W / std::sqrt(dx23 * dx23 + dy23 * dy23) / 1.5;
    double ry = H / std::sqrt(dx12 * dx12 + dy12 * dy12) / 1.5;
    // A strong reduction would make the window very small, so below 0.7 the half width becomes 1:
    // 12 pixels to 5 give 5 / 11 / 1.5 = 0.30 and a window two pixels wide.
    rx = rx < 0.7 ? 1.0 : rx;
    ry = ry < 0.7 ? 1.0 : ry;
    // The step is widened once the half width passes 4.8. Corners 4 apart and 130 output pixels
    // give 21.7, about 144 samples at 0.3, so the step becomes 1.35.
    const double stepX = 2 * rx / 0.3 > 32 ? 2 * rx / 32 : 0.3;
    const double stepY = 2 * ry / 0.3 > 32 ? 2 * ry / 32 : 0.3;
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            const double cx = p1.x() + dx23 * i / W + dx12 * j / H;
            const double cy = p1.y() + dy23 * i / W + dy12 * j / H;
            long long sum[3] = {0, 0, 0}, count = 0;
            for (double u = -rx; u < rx; u += stepX)
                for (double v = -ry; v < ry; v += stepY) {
                    // The inner clamp limits the number before it is converted to int, the outer
                    // one keeps it inside the picture. Samples beyond the edge repeat the edge
                    // pixel and still count in the average.
                    const int c = std::clamp(int(std::clamp(cx + u, -1.0, double(w))), 0, w - 1);
                    const int r = std::clamp(int(std::clamp(h - 1 - cy + v, -1.0, double(h))), 0, h - 1);
                    for (int k = 0; k < channels; ++k)
                        sum[k] += row(r)[channels * c + k];
                    ++count;
                }
            for (int k = 0; k < channels; ++k)
                out[size_t(H - 1 - j) * outRow + size_t(channels * i + k)] = BYTE(sum[k] / count);
        }
    return out;
}

TEST(BitmapOperationsTest, CutMatchesThePlainSampleWalkAtEveryDepth) {
    const struct {
        int w, h;
        QPoint p1, p2, p3;
        int W, H;
        const char* what;
    } cases[] = {
        {12, 9, {0, 0}, {0, 8}, {11, 8}, 13, 9, "about the size of a cut"},
        {12, 9, {0, 0}, {0, 8}, {11, 8}, 5, 4, "reduced"},
        {7, 5, {0, 0}, {0, 4}, {6, 4}, 40, 28, "enlarged about six times"},
        {5, 4, {0, 0}, {0, 3}, {4, 3}, 130, 97, "enlarged beyond 32 samples a side"},
        {2, 2, {0, 0}, {0, 1}, {1, 1}, 75, 60, "a tiny picture enlarged far"},
        {30, 8, {29, 7}, {29, 0}, {0, 0}, 33, 20, "upside down, stretched"},
        {16, 11, {3, 1}, {3, 9}, {14, 9}, 17, 23, "a part, unevenly scaled"},
        {9, 14, {0, 13}, {8, 13}, {8, 0}, 20, 11, "a quarter turn clockwise"},
        {9, 14, {8, 0}, {0, 0}, {0, 13}, 14, 40, "a quarter turn the other way, enlarged"},
        {6, 5, {5, 4}, {0, 4}, {0, 0}, 90, 70, "a quarter turn enlarged beyond 32 samples"},
        {20, 20, {10, 0}, {0, 10}, {9, 19}, 15, 15, "turned by 45 degrees"},
        {14, 10, {2, 0}, {0, 8}, {11, 9}, 45, 31, "turned a little, enlarged"},
        {40, 30, {3, 1}, {1, 27}, {36, 29}, 12, 9, "turned a little, reduced"},
        {8, 8, {1, 0}, {0, 7}, {6, 7}, 100, 90, "turned a little, enlarged beyond 32 samples"},
        {10, 12, {1, 10}, {9, 11}, {8, 1}, 60, 70, "nearly a quarter turn, enlarged"},
    };
    for (int depth : {CD_MONOCHROME, CD_16COLORS, CD_256COLORS, CD_GRAYSCALE, CD_TRUECOLOR})
        for (const auto& c : cases) {
            CKV_Bitmap b;
            MakePicture(b, depth, c.w, c.h, 60);
            // This has to run before SuperCut, which replaces the picture in place.
            const std::vector<BYTE> expected = PlainCut(b, c.p1, c.p2, c.p3, c.W, c.H);
            ASSERT_EQ(b.SuperCut(c.p1, c.p2, c.p3, c.W, c.H), 0) << c.what;
            ASSERT_EQ(b.GetWidth(), c.W);
            ASSERT_EQ(b.GetColorDepth(), depth);
            // The length is asserted first because the comparison below reads as many bytes from
            // the picture as expected holds.
            ASSERT_EQ(size_t(b.BufferLength()), expected.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), b.Bits()))
                << "depth " << depth << ": " << c.what;
        }
}

TEST(BitmapOperationsTest, GreatEnlargementOfATinyPictureFinishes) {
    // 2 x 2 to 1024 x 1024 samples a window far wider than the picture around every output pixel.
    for (int depth : {CD_GRAYSCALE, CD_TRUECOLOR}) {
        CKV_Bitmap uniform;
        TrueColour(uniform, 2, 2, {0x808080});
        if (depth == CD_GRAYSCALE)
            uniform.ConvertToGrayScale();
        // By the arithmetic of PlainCut, corners one pixel apart give a half width of 683 and, at
        // steps of 0.3, about 4550 samples a side for each output pixel. The limit of 32 a side is
        // what lets this finish.
        ASSERT_EQ(uniform.Resize(1024, 1024), 0);
        EXPECT_EQ(uniform.GetWidth(), 1024);
        EXPECT_EQ(uniform.GetColorDepth(), depth);
        for (QPoint p : {QPoint(0, 0), QPoint(511, 700), QPoint(1023, 1023)})
            EXPECT_EQ(At(uniform, p.x(), p.y()), 0x808080u);

        // Black and white: every output pixel is a mixture, none darker or lighter than the input.
        CKV_Bitmap chequer;
        // The lines are black, white and then white, black, so a window over the whole picture
        // must mix both.
        TrueColour(chequer, 2, 2, {0, 0xFFFFFF, 0xFFFFFF, 0});
        if (depth == CD_GRAYSCALE)
            chequer.ConvertToGrayScale();
        ASSERT_EQ(chequer.Resize(1024, 1024), 0);
        const DWORD middle = At(chequer, 512, 512) & 0xFF;
        EXPECT_GT(middle, 0u);
        EXPECT_LT(middle, 255u);
    }
}

TEST(BitmapOperationsTest, CutIsOneTenthLargerAndScalesThePhysicalSize) {
    CKV_Bitmap b;
    MakePicture(b, CD_16COLORS, 40, 20, 50);
    // The sides are 10 pixels long, and one tenth more makes 11. The physical size follows the 10
    // pixels of the cut out of 40 and 20, not the 11 of the output.
    ASSERT_EQ(b.Cut({5, 2}, {5, 12}, {15, 12}), 0);
    EXPECT_EQ(b.GetWidth(), 11);
    EXPECT_EQ(b.GetHeight(), 11);
    EXPECT_DOUBLE_EQ(b.GetRealWidth(), 100.0 * 10 / 40);
    EXPECT_DOUBLE_EQ(b.GetRealHeight(), 100.0 * 10 / 20);
    // A failed cut changes nothing, not even the physical size.
    EXPECT_EQ(b.Cut({0, 0}, {0, 11}, {11, 11}), -4);
    EXPECT_EQ(b.GetRealWidth(), 25.0);
    EXPECT_EQ(b.GetWidth(), 11);

    ASSERT_EQ(b.Resize(22, 5), 0);
    EXPECT_EQ(b.GetWidth(), 22);
    EXPECT_EQ(b.GetHeight(), 5);
}

TEST(BitmapOperationsTest, ProgressIsSteppedPerOutputLine) {
    CKV_Bitmap b;
    MakePicture(b, CD_TRUECOLOR, 6, 9, 3);
    int last = -1, maximum = -1;
    b.SetProgressBar([&](int pos, int max) {
        last = pos;
        maximum = max;
    });
    ASSERT_EQ(b.Turn(1), 0);
    // The picture of 6 x 9 turns into 9 x 6, so the maximum is the 6 lines of the output and not
    // the 9 of the input. The last call reports the maximum itself.
    EXPECT_EQ(maximum, 6);
    EXPECT_EQ(last, 6);
    b.ConvertToGrayScale();
    EXPECT_EQ(maximum, 6);
    EXPECT_EQ(last, 6);
}

} // namespace
