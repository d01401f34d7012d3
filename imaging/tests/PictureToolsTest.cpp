// Pictures checked against independent readers and writers: what we write, ImageMagick and
// netpbm read to exactly our pixels; what they write in the variants we read, we load to exactly
// their pixels; the variants we do not read are refused.

#include "ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace imaging_test;

namespace {

// The index is the numeric colour depth, so the order of the names must follow the depth values 0
// to 4 that the first test counts through; another value would read past the array.
const char* DepthName(int depth) {
    static const char* names[] = {"mono", "16", "256", "grey", "true"};
    return names[depth];
}

// Google Test builds a new fixture per test, so each test has its own temporary directory and file
// names may repeat between tests. QTemporaryDir removes the directory with the fixture.
class PictureToolsTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PictureToolsTest, WrittenFilesReadBackByImageMagickAndNetpbm) {
    // The widths put the end of a row at different places within a byte and within BMP's four-byte
    // row unit. At one bit per pixel, 8 fills its byte exactly, while 33 needs 5 bytes, padded to
    // 8; at 24 bits, 5 pixels take 15 bytes, padded to 16.
    const int widths[] = {1, 3, 5, 8, 13, 31, 33};
    for (int depth = 0; depth <= 4; ++depth) {
        for (int width : widths) {
            CKV_Bitmap bitmap;
            // The last argument differs for every pair because the widths stay below 100: depth 2
            // with width 13 gives 213.
            MakePicture(bitmap, depth, width, 5, unsigned(depth * 100 + width));
            const Rgb expected = Colours(bitmap);
            const QString what = QStringLiteral("depth %1 width %2").arg(DepthName(depth)).arg(width);

            const QString bmp = Path(QStringLiteral("w%1_%2.bmp").arg(depth).arg(width));
            // A failed save ends the test, since the tools would have no file to read. The
            // comparisons use EXPECT, so one reader's mismatch does not hide the others' results.
            ASSERT_EQ(bitmap.SaveBMP(bmp, 1), 0) << qPrintable(what);
            EXPECT_EQ(ReadWithImageMagick(bmp), expected) << "ImageMagick, BMP " << qPrintable(what);
            EXPECT_EQ(ReadWithNetpbm("bmptopnm", bmp), expected) << "bmptopnm, " << qPrintable(what);

            const QString pcx = Path(QStringLiteral("w%1_%2.pcx").arg(depth).arg(width));
            ASSERT_EQ(bitmap.SavePCX(pcx, 1), 0) << qPrintable(what);
            EXPECT_EQ(ReadWithNetpbm("pcxtoppm", pcx), expected) << "pcxtoppm, " << qPrintable(what);
            // ImageMagick's PCX reader assumes even line lengths, and it reads monochrome PCX
            // with its bits inverted (pcxtoppm and the format's own convention: 1 = white); check
            // it on the other files where the format's rule for even lengths is met anyway.
            if (depth >= 1 &&
                ((depth >= 2 && width % 2 == 0) || (depth == 1 && ((width + 7) / 8) % 2 == 0))) {
                // With these widths, that leaves width 8 for depths 2 to 4, and widths 13 and 31
                // for depth 1: (13 + 7) / 8 is 2 and (31 + 7) / 8 is 4, both even, while 33 gives
                // 5.
                EXPECT_EQ(ReadWithImageMagick(pcx), expected) << "ImageMagick, PCX " << qPrintable(what);
            }

            // And our own reader gives back the same picture at the same depth.
            for (const QString& file : {bmp, pcx}) {
                // A new bitmap per file keeps the result of the BMP load from standing in for that
                // of the PCX load.
                CKV_Bitmap back;
                ASSERT_EQ(back.LoadImage(file), 0) << qPrintable(file);
                EXPECT_EQ(Colours(back), expected) << qPrintable(file);
                // BMP has no grey depth: grey pictures come back as 256 colours with a grey ramp.
                const int expectDepth = depth == CD_GRAYSCALE && file.endsWith("bmp") ? CD_256COLORS : depth;
                EXPECT_EQ(back.GetColorDepth(), expectDepth) << qPrintable(file);
            }
        }
    }
}

// Source pictures with as many colours as each variant holds.
Rgb SourcePicture(int width, int height, int colours, unsigned seed, bool blackAndWhite = false) {
    // A fixed seed makes the same picture on every run, so a failure can be repeated.
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> set;
    for (int i = 0; i < colours; ++i)
        set.push_back(blackAndWhite ? (i ? 0xFFFFFF : 0) : rng() & 0xFFFFFF);
    Rgb out{width, height, {}};
    // The first pixels walk through the set in order and the rest draw from it at random, so the
    // picture needs at least as many pixels as colours. With 6 colours in 9 x 4, pixels 0 to 5
    // take entries 0 to 5 and the other 30 are drawn.
    for (int i = 0; i < width * height; ++i) {
        // Every colour appears at least once.
        const std::uint32_t c = set[i < colours ? i : rng() % colours];
        out.pixels.push_back((c >> 16) & 0xFF);
        out.pixels.push_back((c >> 8) & 0xFF);
        out.pixels.push_back(c & 0xFF);
    }
    return out;
}

// The level i * 7 wraps at 256, so pixel 37 (259) gets level 3. As 7 is odd, any 256 consecutive
// pixels show all 256 levels; 33 x 9, with 297 pixels, is already enough.
Rgb GreyPicture(int width, int height) {
    Rgb out{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        for (int k = 0; k < 3; ++k)
            out.pixels.push_back(std::uint8_t(i * 7));
    return out;
}

// Each tool turns a generated PPM into one file variant, which must load with exactly the source's
// pixels and the depth given in the table. The tool works from the PPM alone, so a mistake shared
// by our writer and reader cannot cancel out.
TEST_F(PictureToolsTest, FilesWrittenByToolsLoadToTheirPixels) {
    struct Case {
        const char* name;
        int colours;      // 0: grey levels
        const char* tool; // %1 source PPM, %2 result
        int depth;
    };
    const Case cases[] = {
        {"bmp 1 bit netpbm", 2, "ppmtobmp -bpp 1 %1 > %2", CD_MONOCHROME},
        {"bmp 1 bit ImageMagick", 2, "convert %1 -type bilevel BMP3:%2", CD_MONOCHROME},
        {"bmp 4 bit netpbm", 16, "ppmtobmp -bpp 4 %1 > %2", CD_16COLORS},
        {"bmp 4 bit ImageMagick", 9, "convert %1 -type palette -compress none BMP3:%2", CD_16COLORS},
        {"bmp 8 bit netpbm", 200, "ppmtobmp -bpp 8 %1 > %2", CD_256COLORS},
        {"bmp 8 bit ImageMagick", 100, "convert %1 -type palette -compress none BMP3:%2", CD_256COLORS},
        {"bmp 8 bit grey netpbm", 0, "ppmtobmp -bpp 8 %1 > %2", CD_256COLORS},
        {"bmp 24 bit netpbm", 1000, "ppmtobmp -bpp 24 %1 > %2", CD_TRUECOLOR},
        {"bmp 24 bit ImageMagick v3", 1000, "convert %1 -type truecolor BMP3:%2", CD_TRUECOLOR},
        {"bmp 24 bit ImageMagick v5 header", 1000, "convert %1 -type truecolor BMP:%2", CD_TRUECOLOR},
        {"pcx monochrome netpbm", 2, "ppmtopcx %1 > %2", CD_MONOCHROME},
        {"pcx 16 planar netpbm", 16, "ppmtopcx -planes=4 %1 > %2", CD_16COLORS},
        {"pcx 16 packed netpbm", 16, "ppmtopcx -packed %1 > %2", CD_16COLORS},
        {"pcx 256 netpbm", 200, "ppmtopcx -8bit %1 > %2", CD_256COLORS},
        {"pcx 256 grey netpbm", 0, "ppmtopcx -8bit %1 > %2", CD_256COLORS},
        {"pcx 256 ImageMagick", 100, "convert %1 -type palette PCX:%2", CD_256COLORS},
        {"pcx 24 netpbm", 1000, "ppmtopcx -24bit %1 > %2", CD_TRUECOLOR},
        {"pcx 24 ImageMagick", 1000, "convert %1 -type truecolor PCX:%2", CD_TRUECOLOR},
    };
    // The sizes decide which cases run: 200 colours need 33 x 9 (297 pixels) or larger, and 1000
    // colours run only at 101 x 13 (1313 pixels).
    const int sizes[][2] = {{1, 1}, {7, 3}, {16, 5}, {33, 9}, {101, 13}};
    int n = 0;
    for (const Case& c : cases) {
        for (const auto& size : sizes) {
            const int area = size[0] * size[1];
            // Tools choose a smaller variant for a picture with fewer colours than the case needs.
            if (c.colours > 2 && area < c.colours)
                continue;
            // Only a two-colour case at 1 x 1 is cut down here: it becomes one black pixel.
            const int colours = std::min(c.colours, area);
            // n is both seed and file number. A grey case does not advance it and so writes over
            // the files of the picture before, which have been checked by then.
            const Rgb source = c.colours == 0
                                   ? GreyPicture(size[0], size[1])
                                   : SourcePicture(size[0], size[1], colours, unsigned(++n), c.colours == 2);
            const QString src = Path(QStringLiteral("src%1.ppm").arg(n));
            // The extension is the first three letters of the case name, so a new case must start
            // its name with bmp or pcx.
            const QString out = Path(QStringLiteral("out%1.%2").arg(n).arg(QString(c.name).left(3)));
            WritePpm(src, source);
            // Both paths go in with one arg() call, so a percent marker inside the first path is
            // not replaced by the second.
            ASSERT_TRUE(RunTool(QString(c.tool).arg(Quote(src), Quote(out)) + " 2>/dev/null")) << c.name;
            CKV_Bitmap bitmap;
            const QString what = QStringLiteral("%1 %2x%3").arg(c.name).arg(size[0]).arg(size[1]);
            const int depth = c.depth;
            ASSERT_EQ(bitmap.LoadImage(out), 0) << qPrintable(what);
            // Equal pixels would not show a picture loaded at a greater depth than its file has,
            // so the depth is checked separately.
            EXPECT_EQ(bitmap.GetColorDepth(), depth) << qPrintable(what);
            EXPECT_EQ(Colours(bitmap), source) << qPrintable(what);
        }
    }
}

TEST_F(PictureToolsTest, VariantsNotReadAnswerTheUnsupportedCode) {
    const Rgb colours = SourcePicture(9, 4, 6, 7);
    // Four colours fit two bits per pixel, which the 2-bit PCX case needs; the six of the other
    // picture would not.
    const Rgb four = SourcePicture(9, 4, 4, 8);
    const QString src = Path("src.ppm"), src4 = Path("src4.ppm");
    WritePpm(src, colours);
    WritePpm(src4, four);
    const struct {
        const char* name;
        // The source path is filled in here, which leaves %2 as the lowest marker for the arg()
        // call in the loop to replace with the result path.
        QString command;
    } cases[] = {
        {"OS/2 bmp", QStringLiteral("ppmtobmp -os2 %1 > %2").arg(src)},
        {"OS/2 bmp ImageMagick", QStringLiteral("convert %1 BMP2:%2").arg(src)},
        {"RLE8 bmp", QStringLiteral("convert %1 -type palette -colors 100 -compress RLE BMP3:%2").arg(src)},
        {"16-bit bmp", QStringLiteral("convert %1 -define bmp:subtype=RGB565 BMP:%2").arg(src)},
        {"32-bit bmp", QStringLiteral("convert %1 -alpha on -define bmp:format=bmp4 BMP:%2").arg(src)},
        {"2-bit pcx", QStringLiteral("ppmtopcx -packed %1 > %2").arg(src4)},
        {"1 bit 3 planes pcx", QStringLiteral("ppmtopcx -planes=3 %1 > %2").arg(src)},
    };
    for (const auto& c : cases) {
        const QString ext = QString(c.name).contains("pcx") ? "pcx" : "bmp";
        const QString out = Path(QStringLiteral("bad.%1").arg(ext));
        ASSERT_TRUE(RunTool(c.command.arg(Quote(out)) + " 2>/dev/null")) << c.name;
        CKV_Bitmap bitmap;
        // The bitmap starts with a known grey picture so that the checks below can show that a
        // refused load leaves both pixels and depth as they were.
        MakePicture(bitmap, CD_GRAYSCALE, 3, 3, 1);
        const Rgb before = Colours(bitmap);
        EXPECT_EQ(bitmap.LoadImage(out), -3) << c.name;
        EXPECT_EQ(Colours(bitmap), before) << c.name;
        EXPECT_EQ(bitmap.GetColorDepth(), CD_GRAYSCALE) << c.name;
    }
}

} // namespace
