#include "platform/Dc.h"
#include "platform/FontEngine.h"
#include "testsupport/InkRuns.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using pw::Dc;
using pw::Font;
namespace TA = pw::TextAlign;

constexpr pw::ColorRef kRedRef = pw::rgb(255, 0, 0);

QImage canvas(int w = 400, int h = 400) {
    QImage im(w, h, QImage::Format_RGB32);
    im.fill(Qt::white);
    return im;
}

// Bounding box of the pixels that are not white, or of those of one colour.
std::optional<QRect> inkBox(const QImage& im, std::optional<QRgb> only = std::nullopt) {
    int l = im.width(), t = im.height(), r = -1, b = -1;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const QRgb c = im.pixel(x, y);
            if (only ? c != *only : c == 0xFFFFFFFF)
                continue;
            l = std::min(l, x);
            t = std::min(t, y);
            r = std::max(r, x + 1);
            b = std::max(b, y + 1);
        }
    if (r < 0)
        return std::nullopt;
    return pw::rectFromEdges(l, t, r, b);
}

// The text's box drawn with an opaque red background (text mapping: logical = device).
struct Drawn {
    QRect box;
    QSize extent;
    pw::TextMetrics metrics;
};

Drawn drawBox(int align, int escapement, QPoint at, const QString& text = "Hello") {
    QImage im = canvas();
    Drawn out;
    {
        Dc dc(&im);
        Font f("Arial", 40);
        f.escapement = escapement;
        dc.setFont(f);
        dc.setTextAlign(align);
        dc.setBackgroundMode(pw::BackgroundMode::Opaque);
        dc.setBackgroundColor(kRedRef);
        dc.drawText(at, text);
        out.extent = dc.textExtent(text);
        out.metrics = dc.textMetrics();
    }
    out.box = inkBox(im).value_or(QRect());
    return out;
}

TEST(DcTextTest, AlignmentFlagsPlaceTheTextBoxAtThePoint) {
    const QPoint p(200, 200);
    const Drawn tl = drawBox(TA::Left | TA::Top, 0, p);
    const int w = tl.extent.width();
    const int h = tl.metrics.height;
    EXPECT_EQ(h, 40);
    const struct {
        int align;
        int left, top; // expected top-left corner of the box
    } cases[] = {
        {TA::Left | TA::Top, p.x(), p.y()},
        {TA::Right | TA::Bottom, p.x() - w, p.y() - h},
        {TA::Right | TA::Top, p.x() - w, p.y()},
        {TA::Left | TA::Bottom, p.x(), p.y() - h},
        {TA::Center | TA::Baseline, p.x() - w / 2, p.y() - tl.metrics.ascent},
    };
    for (const auto& c : cases) {
        const QRect box = drawBox(c.align, 0, p).box;
        EXPECT_NEAR(box.left(), c.left, 1) << c.align;
        EXPECT_EQ(box.top(), c.top) << c.align;
        EXPECT_NEAR(box.width(), w, 1) << c.align;
        EXPECT_EQ(box.height(), h) << c.align;
    }
    // Bottom right: the corner pixel of the box is the one above and left of the point.
    const QRect br = drawBox(TA::Right | TA::Bottom, 0, p).box;
    EXPECT_EQ(pw::rectRight(br), p.x());
    EXPECT_EQ(pw::rectBottom(br), p.y());
}

TEST(DcTextTest, EscapementTurnsTheTextCounterClockwise) {
    const QPoint p(200, 200);
    const Drawn flat = drawBox(TA::Left | TA::Top, 0, p);
    const int w = flat.extent.width();
    const int h = flat.metrics.height;
    // 900: the text runs upwards from the point, its top towards the right.
    const QRect up = drawBox(TA::Left | TA::Top, 900, p).box;
    EXPECT_NEAR(up.left(), p.x(), 1);
    EXPECT_NEAR(up.width(), h, 1);
    EXPECT_NEAR(pw::rectBottom(up), p.y(), 1);
    EXPECT_NEAR(up.height(), w, 1);
    // 1800: upside down, to the left of the point and above it.
    const QRect down = drawBox(TA::Left | TA::Top, 1800, p).box;
    EXPECT_NEAR(pw::rectRight(down), p.x(), 1);
    EXPECT_NEAR(pw::rectBottom(down), p.y(), 1);
    EXPECT_NEAR(down.width(), w, 1);
    // 2700: downwards, its top towards the left.
    const QRect side = drawBox(TA::Left | TA::Top, 2700, p).box;
    EXPECT_NEAR(pw::rectRight(side), p.x(), 1);
    EXPECT_NEAR(side.top(), p.y(), 1);
    EXPECT_NEAR(side.height(), w, 1);
}

TEST(DcTextTest, ExplicitAdvancesPlaceEveryCharacter) {
    QImage im = canvas(400, 100);
    {
        Dc dc(&im);
        dc.setFont(Font("Arial", 40));
        dc.setTextColor(kRedRef);
        dc.drawText(QPoint(10, 10), "II", std::vector<int>{100, 7});
    }
    // Two narrow strokes of the text colour: one near x = 10, one near x = 110.
    int firstInk = -1, secondInk = -1;
    for (int x = 0; x < im.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < im.height(); ++y)
            ink = ink || im.pixel(x, y) == 0xFFFF0000;
        if (ink && firstInk < 0)
            firstInk = x;
        if (ink && x > firstInk + 20 && secondInk < 0)
            secondInk = x;
    }
    ASSERT_GE(firstInk, 10);
    EXPECT_LT(firstInk, 20);
    EXPECT_EQ(secondInk - firstInk, 100);
    // Top alignment by default: the ink lies inside the cell below the point.
    const QRect ink = *inkBox(im);
    EXPECT_GE(ink.top(), 10);
    EXPECT_LE(pw::rectBottom(ink), 50);
}

TEST(DcTextTest, AdvancesAreLogicalUnitsOfTheMapping) {
    QImage im = canvas(400, 100);
    {
        Dc dc(&im);
        dc.setPageMapping(500, QPoint(0, 0)); // half a pixel per unit
        dc.setFont(Font("Arial", 80));
        dc.setTextAlign(TA::Left | TA::Top);
        dc.setBackgroundMode(pw::BackgroundMode::Opaque);
        dc.setBackgroundColor(kRedRef);
        dc.drawText(QPoint(20, 20), "ab", std::vector<int>{300, 300});
    }
    EXPECT_EQ(inkBox(im), QRect(10, 10, 300, 40));
}

TEST(DcTextTest, ClipRectangleLimitsTheText) {
    QImage im = canvas(400, 100);
    {
        Dc dc(&im);
        dc.setFont(Font("Arial", 60));
        dc.setTextAlign(TA::Left | TA::Top);
        const QRect clip(10, 10, 40, 40);
        dc.drawText(QPoint(10, 10), "WWWWWWWW", std::vector<int>{}, &clip);
        // The clip of the call does not stay.
        EXPECT_FALSE(dc.hasClip());
        dc.drawText(QPoint(10, 60), "W");
    }
    const QRect top = *inkBox(im.copy(0, 0, 400, 55));
    EXPECT_LE(pw::rectRight(top), 50);
    EXPECT_LE(pw::rectBottom(top), 50);
    EXPECT_TRUE(inkBox(im.copy(0, 60, 400, 40)).has_value());
}

TEST(DcTextTest, TransparentModeKeepsTheBackgroundAndUnderlineDrawsALine) {
    QImage im = canvas(400, 100);
    im.fill(Qt::blue);
    {
        Dc dc(&im);
        Font f("Arial", 40);
        f.underline = true;
        dc.setFont(f);
        dc.setTextAlign(TA::Left | TA::Top);
        dc.drawText(QPoint(10, 10), "o o");
    }
    // Between the two letters only the underline covers the background.
    int covered = 0;
    for (int y = 0; y < 100; ++y)
        covered += im.pixel(32, y) != 0xFF0000FF;
    EXPECT_GE(covered, 1);
    EXPECT_LE(covered, 4);
}

TEST(DcTextTest, EveryGlyphStandsAtItsExactPositionAlongTheBaseline) {
    // 0.378 pixels per unit (a 96-dpi screen at 100 %): the run's origin and the characters'
    // offsets fall between pixels; each glyph stands at its own exact place, to a fraction of a
    // pixel, not on the nearest whole pixel (which is up to half a pixel away).
    for (int x0 : {123, 130, 7}) {
        SCOPED_TRACE(x0);
        QImage im = canvas(600, 100);
        {
            Dc dc(&im);
            dc.setPageMapping(378, QPoint(0, 0));
            dc.setFont(Font("Arial", 80));
            dc.setTextColor(0);
            dc.drawText(QPoint(x0, 20), "IIIIIIIIII", std::vector<int>(10, 113));
        }
        // Identical upright stems: their left edges lie as far apart as their places.
        const std::vector<pw::test::InkRun> stems = pw::test::InkRunsOf(im, im.rect());
        ASSERT_EQ(stems.size(), 10u);
        for (int i = 1; i < 10; ++i)
            EXPECT_NEAR(stems[size_t(i)].left - stems[0].left, 113 * i * 0.378, 0.3) << i;
    }
}

TEST(DcTextTest, StretchedFontsStayWithinABoundOfTheirHeight) {
    // Very wide, low fonts (a barcode's digits in a wide, flat box, or the same at high zoom):
    // the width follows the font up to the bound and stops there, and the text still draws.
    const struct {
        int height, width;
        int pixelsPer1000; // 0: one pixel per unit
    } cases[] = {
        {4, 750, 0}, {4, 2000, 0}, {3, 16384, 0}, {1, 5000, 0}, {2, 400, 2000}, {40, 150, 0}, {4, 1, 0},
    };
    for (const auto& c : cases) {
        QImage im = canvas(3200, 120);
        Dc dc(&im);
        if (c.pixelsPer1000 > 0)
            dc.setPageMapping(c.pixelsPer1000, QPoint(0, 0));
        Font f("Arial", c.height);
        f.width = c.width;
        dc.setFont(f);
        const pw::TextMetrics tm = dc.textMetrics();
        EXPECT_LE(tm.averageCharWidth, pw::detail::kMaxWidthToHeight * std::max(tm.height, 1) + 1)
            << c.height << " " << c.width;
        if (c.width <= pw::detail::kMaxWidthToHeight * c.height) {
            EXPECT_NEAR(tm.averageCharWidth, c.width, 1) << c.height << " " << c.width;
        }
        dc.setTextColor(kRedRef);
        dc.drawText(QPoint(10, 10), "0123456789WM", std::vector<int>(12, 120));
        // The last glyph starts 11 advances on and is no wider than its bounded width allows.
        const int k = std::max(1, c.pixelsPer1000 / 1000);
        if (c.height * k >= 2) {
            const std::optional<QRect> ink = inkBox(im);
            ASSERT_TRUE(ink.has_value()) << c.height << " " << c.width;
            EXPECT_LE(pw::rectRight(*ink), (10 + 11 * 120 + 3 * pw::detail::kMaxWidthToHeight * c.height) * k)
                << c.height << " " << c.width;
        }
    }
}

} // namespace
