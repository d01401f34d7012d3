/*
 * Exercises pw::Dc on the mapping from logical to device units and on the exact pixels that its
 * drawing calls leave in a QImage. The mapping tests compare converted points, sizes and
 * rectangles, and some build a Dc from a resolution and a size alone. The drawing tests paint on a
 * small in-memory picture, mostly end the Dc's scope, and then read pixels back as strings through
 * row() and column(). State set on a Dc stays until it is changed, so the order of setter calls
 * within a test matters.
 */
#include "platform/Dc.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

using pw::Brush;
using pw::Dc;
using pw::MapMode;
using pw::Pen;
namespace PenStyle = pw::PenStyle;

// QRgb holds alpha in the top byte and then red, green and blue. Pixels read from a Format_RGB32
// image have alpha 0xFF, so these constants need it for the exact comparisons in row().
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
// ColorRef has the opposite byte order, with red lowest: kRedRef is 0x0000FF while kRed is
// 0xFFFF0000. Use the Ref constants for pens, brushes and Dc colours, and the QRgb ones for pixels
// read back.
constexpr pw::ColorRef kRedRef = pw::rgb(255, 0, 0);
constexpr pw::ColorRef kBlueRef = pw::rgb(0, 0, 255);

// A new QImage has undefined contents, so the fill is what makes the '.' pixels in the
// expectations dependable.
QImage canvas(int w = 64, int h = 64) {
    QImage im(w, h, QImage::Format_RGB32);
    im.fill(Qt::white);
    return im;
}

// One row or column of the picture as text ('#' black, 'r' red, 'b' blue, '.' white, '?' other),
// so that a failing expectation shows the pixels.
std::string row(const QImage& im, int y, int x0, int x1) {
    // Both ends are included: x0 = 0 and x1 = 12 give 13 characters.
    std::string s;
    for (int x = x0; x <= x1; ++x) {
        const QRgb c = im.pixel(x, y);
        // Colours must match exactly. A blended edge pixel from smoothing would show as '?' and
        // fail the comparison.
        s += c == kBlack ? '#' : c == kRed ? 'r' : c == kBlue ? 'b' : c == kWhite ? '.' : '?';
    }
    return s;
}

// Calls row() with x0 equal to x1, which adds one character for each y, so the colour letters are
// defined in one place.
std::string column(const QImage& im, int x, int y0, int y1) {
    std::string s;
    for (int y = y0; y <= y1; ++y)
        s += row(im, y, x, x);
    return s;
}

TEST(DcMappingTest, ConvertsWithHalvesRoundedUp) {
    Dc dc(96, 96, QSize(800, 600));
    struct Case {
        QPoint windowOrigin;
        QSize windowExtent;
        QPoint viewportOrigin;
        QSize viewportExtent;
        QPoint logical;
        QPoint device;
    };
    // Each result is (logical - window origin) * viewport extent / window extent + viewport
    // origin. In the scrolled case 500 * 379 / 1000 is 189.5, so x is 139.5, rounded to 140, and y
    // is 69.5, rounded to 70. In the last case x is (103 - 100) * 20 / 10 + 5 = 11.
    const Case cases[] = {
        // 1000 units of page are 379 pixels (a 1024-pixel screen at 100 %).
        {{0, 0}, {1000, 1000}, {0, 0}, {379, 379}, {1000, 1000}, {379, 379}},
        {{0, 0}, {1000, 1000}, {0, 0}, {379, 379}, {1, 2}, {0, 1}},
        // Scrolled by (50, 120) pixels.
        {{0, 0}, {1000, 1000}, {-50, -120}, {379, 379}, {500, 500}, {140, 70}},
        // Half a pixel rounds up, also below zero.
        {{0, 0}, {2, 2}, {0, 0}, {1, 1}, {1, 3}, {1, 2}},
        {{0, 0}, {2, 2}, {0, 0}, {1, 1}, {-1, -3}, {0, -1}},
        // Window origin subtracts before scaling.
        {{100, 200}, {10, 10}, {5, 5}, {20, 20}, {103, 200}, {11, 5}},
    };
    for (const Case& c : cases) {
        // One Dc serves all cases, so each pass sets the whole mapping again. The mode comes first
        // because extents set in text mode have no effect.
        dc.setMapMode(MapMode::Anisotropic);
        dc.setWindowOrigin(c.windowOrigin);
        dc.setWindowExtent(c.windowExtent);
        dc.setViewportOrigin(c.viewportOrigin);
        dc.setViewportExtent(c.viewportExtent);
        EXPECT_EQ(dc.logicalToDevice(c.logical), c.device) << c.logical.x() << "," << c.logical.y();
    }
}

TEST(DcMappingTest, DeviceToLogicalRoundsTheInverse) {
    Dc dc(96, 96, QSize(800, 600));
    dc.setPageMapping(379, QPoint(-10, -20));
    // The origin is taken off before scaling back: 369 + 10 and 359 + 20 are both 379 pixels,
    // which is 1000 units.
    EXPECT_EQ(dc.deviceToLogical(QPoint(369, 359)), QPoint(1000, 1000));
    // One pixel is 2.64 units: 2.638... rounds to 3.
    EXPECT_EQ(dc.deviceToLogicalSize(QSize(1, 1)), QSize(3, 3));
    // The height is 500 * 0.379 = 189.5 pixels, rounded up to 190.
    const QRect r = dc.logicalToDevice(QRect(0, 0, 1000, 500));
    EXPECT_EQ(r, QRect(-10, -20, 379, 190));
}

TEST(DcMappingTest, PrinterAndMetricMappings) {
    Dc dc(300, 300, QSize(2480, 3508));
    dc.setPrinterMapping();
    // 1016 units are four inches: 1200 dots at 300 dpi; 10 units (1 mm) are 11.8 dots.
    EXPECT_EQ(dc.logicalToDevice(QPoint(1016, 2032)), QPoint(1200, 2400));
    EXPECT_EQ(dc.logicalToDeviceSize(QSize(10, 10)), QSize(12, 12));
    // The window origin lands on the viewport origin, here (0, 0), whatever the scale.
    dc.setWindowOrigin(QPoint(50, -30));
    EXPECT_EQ(dc.logicalToDevice(QPoint(50, -30)), QPoint(0, 0));

    Dc metric(254, 254, QSize(2100, 2970));
    metric.setMapMode(MapMode::LoMetric);
    // A tenth of a millimetre per unit at 254 dpi is one dot, and y grows upwards.
    EXPECT_EQ(metric.logicalToDevice(QPoint(100, 100)), QPoint(100, -100));
    EXPECT_EQ(metric.deviceToLogical(QPoint(100, 100)), QPoint(100, -100));
}

TEST(DcMappingTest, IsotropicKeepsUnitsSquareAndTextModeKeepsOrigins) {
    Dc dc(96, 96, QSize(800, 600));
    dc.setMapMode(MapMode::Isotropic);
    dc.setWindowExtent(QSize(1000, 1000));
    dc.setViewportExtent(QSize(500, 300));
    // A square window extent asks for equal scales, so the longer viewport side is cut to the
    // shorter one: 500 by 300 becomes 300 by 300. The next case shows that the sign of each side
    // survives the cut, which keeps a flipped y axis flipped.
    EXPECT_EQ(dc.mapping().viewportExtent, QSize(300, 300));
    dc.setViewportExtent(QSize(300, -600));
    EXPECT_EQ(dc.mapping().viewportExtent, QSize(300, -300));

    // Non-square device pixels: the same length in inches on both axes.
    Dc wide(300, 600, QSize(100, 100));
    wide.setPrinterMapping();
    EXPECT_EQ(wide.mapping().viewportExtent, QSize(1200, 2400));

    // Switching to device units keeps the origins; extents do not apply in text mode.
    dc.setViewportOrigin(QPoint(7, 9));
    // Holds the isotropic mode, the 1000 by 1000 window, the 300 by -300 viewport and the origin
    // (7, 9). Putting it back gives 1000 * 0.3 + 7 = 307 and -1000 * 0.3 + 9 = -291, so the (5, 5)
    // extent set in text mode has left no trace.
    const pw::Mapping saved = dc.mapping();
    dc.setMapMode(MapMode::Text);
    dc.setWindowExtent(QSize(5, 5));
    EXPECT_EQ(dc.logicalToDevice(QPoint(10, 10)), QPoint(17, 19));
    dc.setMapping(saved);
    EXPECT_EQ(dc.mapping(), saved);
    EXPECT_EQ(dc.logicalToDevice(QPoint(1000, 1000)), QPoint(307, -291));
}

TEST(DcMappingTest, HugeCoordinatesSaturateSoThatWidthsStillFit) {
    QImage im(10, 10, QImage::Format_RGB32);
    im.fill(Qt::white);
    Dc dc(&im);
    dc.setMapMode(MapMode::Anisotropic);
    dc.setWindowExtent(QSize(1, 1));
    // At 1000 pixels per unit, the largest int would overflow 32 bits many times over unless the
    // conversion limits its result.
    dc.setViewportExtent(QSize(1000, 1000));
    const int big = std::numeric_limits<int>::max();
    const QPoint p = dc.logicalToDevice(QPoint(big, -big));
    // The limit is 2^30 - 1 on either side of zero. Two opposite extremes are then 2^31 - 2 apart,
    // which still fits in an int.
    EXPECT_EQ(p, QPoint((1 << 30) - 1, -((1 << 30) - 1)));
    // Halving keeps the logical width itself within int. Both edges saturate on conversion, and a
    // width that had overflowed would come out negative.
    const QRect r = dc.logicalToDevice(pw::rectFromEdges(-big / 2, -big / 2, big / 2, big / 2));
    EXPECT_GT(r.width(), 0);
    // Huge figures, pens and fonts draw (clipped to the device) without trouble.
    dc.setPen(Pen{PenStyle::Solid, big, 0});
    dc.drawRectangle(pw::rectFromEdges(-big / 2, -big / 2, big / 2, big / 2));
    dc.setFont(pw::Font("Arial", big));
    dc.drawText(QPoint(0, 0), "W");
    EXPECT_GT(dc.textMetrics().height, 0);
}

TEST(DcPenTest, OnePixelLinesLeaveOutTheirLastPixel) {
    QImage im = canvas();
    {
        // The inner block destroys the Dc before the checks, so painting on the image has ended
        // when its pixels are read.
        Dc dc(&im);
        dc.setPen(Pen{PenStyle::Solid, 0, 0});
        dc.drawLine(QPoint(2, 5), QPoint(10, 5));
        dc.moveTo(QPoint(20, 2));
        dc.lineTo(QPoint(20, 8));
        // The position moves to the end point although that pixel is not drawn. A following
        // lineTo() starts there and draws it, so joined lines cover the shared pixel once.
        EXPECT_EQ(dc.currentPosition(), QPoint(20, 8));
        dc.drawLine(QPoint(30, 30), QPoint(35, 35));
    }
    EXPECT_EQ(row(im, 5, 0, 12), "..########...");
    EXPECT_EQ(column(im, 20, 0, 9), "..######..");
    EXPECT_EQ(im.pixel(34, 34), kBlack);
    EXPECT_EQ(im.pixel(35, 35), kWhite);
}

TEST(DcPenTest, WideFlatCappedLinesEndAtTheirEndPoint) {
    QImage im = canvas();
    {
        Dc dc(&im);
        // The line covers x = 10 to 29, and its three pixels of width lie evenly about y = 10, on
        // rows 9 to 11. InsideFrame does not shift a line; it matters for closed figures.
        dc.setPen(Pen{PenStyle::Geometric | PenStyle::EndCapFlat | PenStyle::InsideFrame, 3, 0});
        dc.drawLine(QPoint(10, 10), QPoint(30, 10));
        dc.drawLine(QPoint(50, 5), QPoint(50, 25));
    }
    EXPECT_EQ(row(im, 10, 8, 31), ".." + std::string(20, '#') + "..");
    EXPECT_EQ(column(im, 20, 7, 13), "..###..");
    EXPECT_EQ(column(im, 50, 3, 26), ".." + std::string(20, '#') + "..");
    EXPECT_EQ(row(im, 15, 47, 53), "..###..");
}

TEST(DcPenTest, WidthZeroIsOnePixelUnderAnyMapping) {
    QImage im = canvas();
    {
        Dc dc(&im);
        dc.setPageMapping(4000, QPoint(0, 0)); // 4 pixels per unit
        dc.setPen(Pen{PenStyle::Solid, 0, 0});
        // At 4 pixels per unit, y = 2 is device row 8, the middle of the column checked below.
        dc.drawLine(QPoint(1, 2), QPoint(10, 2));
    }
    EXPECT_EQ(column(im, 20, 6, 10), "..#..");
}

TEST(DcPenTest, StyledOnePixelPensAndWiderStyledPensDrawSolid) {
    QImage im = canvas(80, 40);
    {
        Dc dc(&im);
        // Pattern lengths are in device pixels: Dot is 3 on and 3 off, Dash is 18 on and 6 off,
        // and DashDot is 9 on, 6 off, 3 on and 6 off.
        dc.setPen(Pen{PenStyle::Dot, 0, 0});
        dc.drawLine(QPoint(0, 2), QPoint(20, 2));
        dc.setPen(Pen{PenStyle::Dash, 1, 0});
        dc.drawLine(QPoint(0, 6), QPoint(40, 6));
        dc.setPen(Pen{PenStyle::DashDot, 0, 0});
        dc.drawLine(QPoint(0, 10), QPoint(40, 10));
        dc.setPen(Pen{PenStyle::Dot, 3, 0});
        dc.drawLine(QPoint(5, 20), QPoint(40, 20));
        dc.setPen(Pen{PenStyle::Null, 5, 0});
        dc.drawLine(QPoint(0, 30), QPoint(40, 30));
    }
    EXPECT_EQ(row(im, 2, 0, 11), "###...###...");
    EXPECT_EQ(row(im, 6, 0, 25), "##################......##");
    EXPECT_EQ(row(im, 10, 0, 26), "#########......###......###");
    // The range stays clear of both ends of the line, so the shape of the caps does not affect the
    // result.
    EXPECT_EQ(row(im, 20, 8, 36), std::string(29, '#'));
    EXPECT_EQ(column(im, 20, 18, 22), ".###.");
    EXPECT_EQ(row(im, 30, 0, 40), std::string(41, '.'));
}

TEST(DcPenTest, PensAndBrushesThatCannotExistDrawBlackAndThin) {
    // Among the rules covered: an end cap flag needs Geometric with it, and a width may be zero
    // but not negative.
    const struct {
        Pen pen;
        bool valid;
    } pens[] = {
        {{PenStyle::Solid, 0, 0}, true},
        {{PenStyle::InsideFrame, 5, 0}, true},
        {{PenStyle::Geometric | PenStyle::EndCapFlat | PenStyle::InsideFrame, 20, 0}, true},
        {{PenStyle::Geometric | PenStyle::JoinMiter | PenStyle::Dash, 20, 0}, true},
        {{7, 0, 0}, false},
        {{PenStyle::EndCapFlat, 3, 0}, false},
        {{PenStyle::Geometric | 0x300, 3, 0}, false},
        {{PenStyle::Solid, -1, 0}, false},
        {{0x100000, 1, 0}, false},
    };
    for (const auto& c : pens)
        EXPECT_EQ(c.pen.isValid(), c.valid) << c.pen.style << " " << c.pen.width;
    EXPECT_FALSE((Brush{Brush::Hatched, 0, 6}.isValid()));
    EXPECT_FALSE((Brush{3, 0, 0}.isValid()));
    EXPECT_TRUE((Brush{Brush::Hatched, 0, pw::Hatch::DiagonalCross}.isValid()));

    QImage im = canvas();
    {
        Dc dc(&im);
        // Both objects are invalid, so their colours and the width of 6 are dropped. The frame
        // stays on the rectangle's own pixels 10 to 19, where a centred pen of 6 would spill over
        // x = 9, and the inside is filled with plain black.
        dc.setPen(Pen{9, 6, kRedRef});
        dc.setBrush(Brush{Brush::Hatched, kBlueRef, 17});
        dc.drawRectangle(pw::rectFromEdges(10, 10, 20, 20));
    }
    EXPECT_EQ(row(im, 15, 9, 20), ".##########.");
    EXPECT_EQ(row(im, 10, 9, 20), ".##########.");
}

TEST(DcFigureTest, RectangleOutlineAndFillFollowThePixelRules) {
    QImage im = canvas();
    {
        Dc dc(&im);
        dc.setPen(Pen{PenStyle::Solid, 0, 0});
        dc.setBrush(Brush{Brush::Solid, kRedRef, 0});
        // The right and bottom edges are exclusive: edges 2 and 10 put the outline on columns 2
        // and 9, and edges 2 and 8 put it on rows 2 and 7.
        dc.drawRectangle(pw::rectFromEdges(2, 2, 10, 8));
        dc.setPen(Pen{PenStyle::Null, 0, 0});
        dc.drawRectangle(pw::rectFromEdges(20, 2, 28, 8));
        dc.setBrush(Brush{Brush::Hollow, 0, 0});
        dc.setPen(Pen{PenStyle::Solid, 0, kBlueRef});
        dc.drawRectangle(pw::rectFromEdges(40, 2, 48, 8));
    }
    EXPECT_EQ(row(im, 2, 1, 11), ".########..");
    EXPECT_EQ(row(im, 4, 1, 11), ".#rrrrrr#..");
    EXPECT_EQ(column(im, 5, 1, 9), ".#rrrr#..");
    // The null pen fills one pixel less on the right and at the bottom.
    EXPECT_EQ(row(im, 4, 19, 29), ".rrrrrrr...");
    EXPECT_EQ(column(im, 22, 1, 9), ".rrrrr...");
    // A hollow brush leaves the inside alone.
    EXPECT_EQ(row(im, 4, 39, 49), ".b......b..");
}

TEST(DcFigureTest, GeometricInsideFramePenStaysInsideTheRectangle) {
    QImage im = canvas(120, 120);
    const int geometric = PenStyle::Geometric | PenStyle::EndCapFlat | PenStyle::InsideFrame;
    {
        Dc dc(&im);
        // Half a pixel per unit: the 20-unit pen is 10 pixels wide.
        dc.setPageMapping(500, QPoint(0, 0));
        dc.setPen(Pen{geometric, 20, 0});
        dc.setBrush(Brush{Brush::Solid, kRedRef, 0});
        dc.drawRectangle(pw::rectFromEdges(20, 20, 200, 160)); // pixels 10..99 by 10..79
        dc.drawEllipse(pw::rectFromEdges(20, 180, 200, 240));  // pixels 10..99 by 90..119
    }
    EXPECT_EQ(row(im, 40, 8, 22), ".." + std::string(10, '#') + "rrr");
    EXPECT_EQ(row(im, 40, 87, 101), "rrr" + std::string(10, '#') + "..");
    EXPECT_EQ(column(im, 50, 8, 22), ".." + std::string(10, '#') + "rrr");
    EXPECT_EQ(column(im, 50, 67, 81), "rrr" + std::string(10, '#') + "..");
    // Round joins: the outer corner pixel stays blank, the band beside it is drawn.
    EXPECT_EQ(im.pixel(10, 10), kWhite);
    EXPECT_EQ(im.pixel(14, 10), kBlack);
    // The ellipse touches its rectangle's sides and no more.
    EXPECT_EQ(row(im, 104, 8, 11), "..##");
    EXPECT_EQ(row(im, 104, 98, 101), "##..");
    // The ellipse is 30 pixels high and the pen takes 10 at the top and at the bottom, so the
    // middle column is red only on rows 100 to 109.
    EXPECT_EQ(im.pixel(55, 104), kRed);
    EXPECT_EQ(im.pixel(55, 92), kBlack);
    EXPECT_EQ(im.pixel(11, 91), kWhite);
}

TEST(DcFigureTest, PlainWidePenIsCentredOnTheFrame) {
    QImage im = canvas();
    {
        Dc dc(&im);
        // Without InsideFrame the band straddles the frame pixels 10 and 29, covering 9 to 11 and
        // 28 to 30, so it reaches one pixel outside the rectangle.
        dc.setPen(Pen{PenStyle::Solid, 3, 0});
        dc.setBrush(Brush{Brush::Hollow, 0, 0});
        dc.drawRectangle(pw::rectFromEdges(10, 10, 30, 30));
    }
    EXPECT_EQ(row(im, 20, 7, 13), "..###..");
    EXPECT_EQ(row(im, 20, 26, 32), "..###..");
}

TEST(DcFigureTest, RoundRectCornersAndPolygon) {
    QImage im = canvas();
    {
        Dc dc(&im);
        dc.setPen(Pen{PenStyle::Solid, 0, 0});
        dc.setBrush(Brush{Brush::Solid, kRedRef, 0});
        // A corner of (0, 0) keeps the corners square.
        dc.drawRoundRect(pw::rectFromEdges(2, 2, 12, 12), QSize(0, 0));
        dc.drawRoundRect(pw::rectFromEdges(20, 2, 40, 22), QSize(10, 10));
        // Three points are enough, as the figure closes itself. The slanted side runs along x + y
        // = 60, so (5, 33) is inside and (25, 50) is outside.
        dc.drawPolygon({QPoint(2, 30), QPoint(30, 30), QPoint(2, 58)});
    }
    EXPECT_EQ(im.pixel(2, 2), kBlack);
    EXPECT_EQ(im.pixel(11, 11), kBlack);
    EXPECT_EQ(im.pixel(20, 2), kWhite);
    EXPECT_EQ(im.pixel(30, 2), kBlack);
    EXPECT_EQ(im.pixel(30, 12), kRed);
    EXPECT_EQ(im.pixel(5, 33), kRed);
    EXPECT_EQ(im.pixel(25, 50), kWhite);
}

TEST(DcBrushTest, HatchesRepeatEveryEightDevicePixelsOverTheBackground) {
    QImage im = canvas(40, 40);
    // A blue ground tells the gaps of the hatch apart from painted white: in the default
    // background mode they must stay blue.
    im.fill(Qt::blue);
    {
        Dc dc(&im);
        dc.setPageMapping(2000, QPoint(0, 0)); // the pattern ignores the mapping's scale
        dc.fillRect(QRect(0, 0, 20, 20), Brush{Brush::Hatched, 0, pw::Hatch::Horizontal});
    }
    EXPECT_EQ(column(im, 5, 0, 17), "#bbbbbbb#bbbbbbb#b");

    // Rows 0 and 3 together tell the patterns apart. Within each 8-pixel tile, ForwardDiagonal
    // sets x = y and BackwardDiagonal sets x = 7 - y, so row 3 has its pixel at 3 or at 4. Row 8
    // must equal row 0 because the tile repeats downwards too.
    const struct {
        int hatch;
        std::string row0, row3;
    } cases[] = {
        {pw::Hatch::Vertical, "#.......#.......", "#.......#......."},
        {pw::Hatch::ForwardDiagonal, "#.......#.......", "...#.......#...."},
        {pw::Hatch::BackwardDiagonal, ".......#.......#", "....#.......#..."},
        {pw::Hatch::Cross, "################", "#.......#......."},
        {pw::Hatch::DiagonalCross, "#......##......#", "...##......##..."},
    };
    for (const auto& c : cases) {
        QImage h = canvas(16, 16);
        {
            Dc dc(&h);
            dc.fillRect(QRect(0, 0, 16, 16), Brush{Brush::Hatched, 0, c.hatch});
        }
        EXPECT_EQ(row(h, 0, 0, 15), c.row0) << c.hatch;
        EXPECT_EQ(row(h, 3, 0, 15), c.row3) << c.hatch;
        EXPECT_EQ(row(h, 8, 0, 15), c.row0) << c.hatch;
    }
}

TEST(DcBrushTest, HatchFollowsBrushOriginAndOpaqueBackground) {
    QImage im = canvas(16, 16);
    im.fill(Qt::blue);
    {
        Dc dc(&im);
        // Shifts the tile, so the cross has its lines on columns 3 and 11 and on rows 2 and 10.
        dc.setBrushOrigin(QPoint(3, 2));
        dc.setBackgroundMode(pw::BackgroundMode::Opaque);
        dc.setBackgroundColor(kRedRef);
        dc.setPen(Pen{PenStyle::Null, 0, 0});
        dc.setBrush(Brush{Brush::Hatched, 0, pw::Hatch::Cross});
        // The null pen fills one pixel less on the right and at the bottom, so 17 by 17 covers the
        // 16 by 16 picture exactly.
        dc.drawRectangle(QRect(0, 0, 17, 17));
    }
    EXPECT_EQ(row(im, 2, 0, 15), std::string(16, '#'));
    EXPECT_EQ(row(im, 4, 0, 15), "rrr#rrrrrrr#rrrr");
    EXPECT_EQ(row(im, 10, 0, 15), std::string(16, '#'));
}

TEST(DcBrushTest, InvertingRasterOpUndoesItself) {
    QImage im = canvas(20, 20);
    im.setPixel(5, 5, kRed);
    // QImage shares its data until one copy is written to, so this copy keeps the old pixels when
    // the Dc paints on im.
    const QImage before = im;
    {
        Dc dc(&im);
        dc.setRasterOp(pw::RasterOp::Not);
        dc.setPen(Pen{PenStyle::Solid, 0, 0});
        dc.setBrush(Brush{Brush::Solid, 0, 0});
        dc.drawRectangle(QRect(2, 2, 10, 10));
        // These checks must come between the two drawings, because the second one inverts
        // everything back. White turns black and red turns cyan, with alpha still 0xFF.
        EXPECT_EQ(im.pixel(2, 2), kBlack);
        EXPECT_EQ(im.pixel(5, 5), 0xFF00FFFFu);
        dc.drawRectangle(QRect(2, 2, 10, 10));
    }
    EXPECT_EQ(im, before);
}

TEST(DcImageTest, StretchCopiesMirrorsAndBlackens) {
    // Four different colours make each corner recognisable, so a picture turned over or mirrored
    // shows up in the rows below. Enlarged to 10 by 10, each source pixel becomes a plain 5 by 5
    // block.
    QImage src(2, 2, QImage::Format_RGB32);
    src.setPixel(0, 0, kRed);
    src.setPixel(1, 0, kBlue);
    src.setPixel(0, 1, kBlack);
    src.setPixel(1, 1, kWhite);

    QImage im = canvas(40, 40);
    {
        Dc dc(&im);
        dc.stretchImage(QRect(0, 0, 10, 10), src);
        // y up: the same logical rectangle lies above its origin and turns the picture over.
        dc.setMapMode(MapMode::Anisotropic);
        dc.setWindowExtent(QSize(1, 1));
        dc.setViewportExtent(QSize(1, -1));
        // With y negated, logical 0 to 10 covers device rows 39 up to 30. The source's bottom row
        // therefore appears at row 32 and its top row at row 37.
        dc.setViewportOrigin(QPoint(20, 40));
        dc.stretchImage(QRect(0, 0, 10, 10), src);
        dc.setMapMode(MapMode::Text);
        // Changing the mode keeps the origins, so without this the next two calls would still be
        // shifted by (20, 40).
        dc.setViewportOrigin(QPoint(0, 0));
        dc.drawImage(QPoint(30, 0), src);
        dc.fillBlackness(QRect(30, 10, 4, 4));
    }
    EXPECT_EQ(row(im, 2, 0, 11), "rrrrrbbbbb..");
    EXPECT_EQ(row(im, 7, 0, 11), "#####.......");
    EXPECT_EQ(row(im, 32, 20, 29), "#####.....");
    EXPECT_EQ(row(im, 37, 20, 29), "rrrrrbbbbb");
    EXPECT_EQ(row(im, 0, 29, 32), ".rb.");
    EXPECT_EQ(row(im, 1, 29, 32), ".#..");
    EXPECT_EQ(row(im, 13, 29, 34), ".####.");
    EXPECT_EQ(im.pixel(31, 14), kWhite);
}

TEST(DcClipTest, ClipLimitsDrawingAndAnswersVisibility) {
    QImage im = canvas(40, 40);
    {
        Dc dc(&im);
        dc.intersectClipRect(QRect(10, 10, 10, 10));
        dc.excludeClipRect(QRect(10, 10, 2, 2));
        dc.fillSolidRect(QRect(0, 0, 40, 40), kRedRef);
        // The box bounds the whole clip region, so the 2 by 2 notch cut from its corner does not
        // shrink it.
        EXPECT_EQ(dc.clipBox(), QRect(10, 10, 10, 10));
        // Visibility is tested against the region itself: a single shared pixel, (19, 19), is
        // enough, while a rectangle wholly inside the notch is not visible although it lies in the
        // clip box.
        EXPECT_TRUE(dc.rectVisible(QRect(19, 19, 5, 5)));
        EXPECT_FALSE(dc.rectVisible(QRect(20, 0, 5, 40)));
        EXPECT_FALSE(dc.rectVisible(QRect(10, 10, 2, 2)));
        dc.resetClip();
        EXPECT_EQ(dc.clipBox(), QRect(0, 0, 40, 40));
    }
    EXPECT_EQ(row(im, 15, 8, 21), "..rrrrrrrrrr..");
    EXPECT_EQ(row(im, 10, 8, 21), "....rrrrrrrr..");
}

TEST(DcStateTest, RestoreBringsBackMappingAttributesFontAndClip) {
    QImage im = canvas(40, 40);
    // Held by pointer so that the Dc can be destroyed near the end, before the pixels are read,
    // while the saved values stay in scope.
    auto dcOwner = std::make_unique<Dc>(&im);
    Dc& dc = *dcOwner;
    dc.setPageMapping(379, QPoint(3, 4));
    const pw::Mapping mapping = dc.mapping();
    const Pen pen{PenStyle::Dash, 0, kRedRef};
    const Brush brush{Brush::Hatched, kBlueRef, pw::Hatch::Cross};
    const pw::Font font("Arial", 120);
    dc.setPen(pen);
    dc.setBrush(brush);
    dc.setFont(font);
    dc.setTextAlign(pw::TextAlign::Baseline);
    dc.intersectClipRect(QRect(0, 0, 50, 50));
    const QRect clip = dc.clipBox();

    // Levels count from 1, and the number returned is what restoreState() takes. Everything below
    // is changed after this point so that the restore has something to undo.
    const int level = dc.saveState();
    EXPECT_EQ(level, 1);
    dc.setMapMode(MapMode::Text);
    dc.setPen(Pen{});
    dc.setBrush(Brush{});
    dc.setFont(pw::Font("Courier New", 10));
    dc.setTextAlign(0);
    dc.resetClip();
    dc.moveTo(QPoint(9, 9));
    EXPECT_EQ(dc.saveState(), 2);
    dc.setTextColor(kRedRef);

    // Goes back past the second save in one step, which also undoes the text colour set after it.
    EXPECT_TRUE(dc.restoreState(level));
    EXPECT_EQ(dc.mapping(), mapping);
    EXPECT_EQ(dc.pen(), pen);
    EXPECT_EQ(dc.brush(), brush);
    EXPECT_EQ(dc.font(), font);
    EXPECT_EQ(dc.textAlign(), pw::TextAlign::Baseline);
    EXPECT_EQ(dc.clipBox(), clip);
    EXPECT_EQ(dc.textColor(), 0u);
    EXPECT_EQ(dc.currentPosition(), QPoint(0, 0));
    // Level 2 went with level 1.
    EXPECT_FALSE(dc.restoreState(-1));
    EXPECT_FALSE(dc.restoreState(5));

    // The restored clip is in force on the painter too.
    dc.setMapMode(MapMode::Text);
    // The restored page mapping left its origin (3, 4) in force, and the switch to text mode keeps
    // it.
    dc.setViewportOrigin(QPoint(0, 0));
    dc.fillSolidRect(QRect(0, 0, 40, 40), kRedRef);
    dcOwner.reset();
    // The clip was set as 50 units at 0.379, about 19 pixels from (3, 4), and it keeps that device
    // area after the mapping changes. Read as 50 pixels in the new mapping, it would have let (30,
    // 30) turn red.
    EXPECT_EQ(im.pixel(30, 30), kWhite);
    EXPECT_EQ(im.pixel(10, 10), kRed);
}

TEST(DcColorTest, ColorRefHasRedInTheLowestByte) {
    EXPECT_EQ(pw::rgb(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(pw::toQColor(0x563412), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(pw::fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    // The top byte is ignored and does not become alpha: only the 0x80 in the lowest byte counts,
    // as red.
    EXPECT_EQ(pw::toQColor(0xFF000080), QColor(0x80, 0, 0));
}

} // namespace
