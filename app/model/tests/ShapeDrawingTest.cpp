/*
 * Draws shapes into a small in-memory picture and checks single pixels or pixel counts. The first
 * tests cover the selectors that turn line and fill records into pens and brushes and put the
 * earlier ones back; the others draw whole boxes, lines, ellipses, handles and rubber bands. A
 * device context lives only for one draw call, and the picture is read afterwards.
 * ShowInvisibleLines is shared by the whole process, so a test that turns it on has to turn it off
 * again.
 */
#include "app/model/objects/BrushSelector.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/objects/PenSelector.h"

#include "platform/Dc.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
// COLORREF keeps red in the lowest byte, whereas QRgb keeps blue there, so the same red is
// 0x0000FF here and 0xFFFF0000 when read back from the picture.
constexpr COLORREF kRedRef = 0x0000FF;
constexpr COLORREF kGreenRef = 0x00FF00;

// A 100 x 100 picture drawn with one logical unit per pixel.
struct Canvas {
    QImage image{100, 100, QImage::Format_RGB32};
    Canvas() { image.fill(Qt::white); }
    QRgb at(int x, int y) const { return image.pixel(x, y); }
    // Both corners are included: 0, 0, 99, 99 covers all 100 * 100 pixels.
    int count(QRgb c, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += image.pixel(x, y) == c;
        return n;
    }
    // The context is destroyed when this returns, so painting has ended before a test reads
    // pixels.
    template <class F>
    void draw(F f) {
        pw::Dc dc(&image);
        f(&dc);
    }
};

TEST(PenAndBrush, SelectorsTurnRecordsIntoPensAndBrushes) {
    // A negative width marks a hidden line and is the complement of the real one: -1 hides width 0
    // and -6 hides width 5. Hidden lines get a null pen, or a dotted pen of width 0 while
    // showHidden is set.
    struct PenCase {
        int width, style;
        bool showHidden;
        pw::Pen pen;
    } pens[] = {
        {4,
         0,
         false,
         {pw::PenStyle::Geometric | pw::PenStyle::EndCapFlat | pw::PenStyle::InsideFrame, 4, kRedRef}},
        {0, 2, false, {pw::PenStyle::Dot, 0, kRedRef}},
        {-1, 0, false, {pw::PenStyle::Null, 0, 0}},
        {-6, 1, true, {pw::PenStyle::Dot, 0, kRedRef}},
        {3, 77, false, {pw::PenStyle::Solid, 0, 0}}, // a damaged style: one black pixel
    };
    for (const auto& c : pens) {
        LINE_PARAMS p;
        p.m_crLine = kRedRef;
        p.m_nWidth = c.width;
        p.m_nStyle = c.style;
        ShowInvisibleLines = c.showHidden;
        EXPECT_EQ(C_PenSelector(&p).GetPen(), c.pen) << c.width << " " << c.style;
    }
    ShowInvisibleLines = false;

    // The filled flag is decided first: with filled 0 the brush is hollow even though hatched is
    // 1. The hatch number matters only when both flags are set.
    struct BrushCase {
        int filled, hatched, hatch;
        pw::Brush brush;
    } brushes[] = {
        {1, 0, 0, {pw::Brush::Solid, kGreenRef, 0}},
        {0, 1, 2, {pw::Brush::Hollow, kGreenRef, 0}},
        {1, 1, 2, {pw::Brush::Hatched, kGreenRef, 2}},
        {1, 1, 9, {pw::Brush::Solid, 0, 0}}, // a damaged hatch: solid black
    };
    for (const auto& c : brushes) {
        FILL_PARAMS f;
        f.m_crFill = kGreenRef;
        f.m_bFilled = c.filled;
        f.m_bHatched = c.hatched;
        f.m_nHatch = c.hatch;
        EXPECT_EQ(C_BrushSelector(&f).GetBrush(), c.brush) << c.filled << c.hatched << c.hatch;
    }
}

TEST(PenAndBrush, SelectorsPutThePreviousOnesBack) {
    Canvas canvas;
    canvas.draw([](pw::Dc* dc) {
        const pw::Pen pen = dc->pen();
        const pw::Brush brush = dc->brush();
        LINE_PARAMS lp;
        lp.m_nWidth = 7;
        FILL_PARAMS fp;
        fp.m_bFilled = 0;
        {
            // The selectors put the old pen and brush back when they are destroyed, so this inner
            // scope must close before the context is compared with its starting state.
            C_PenSelector ps(&lp);
            C_BrushSelector bs(&fp);
            ps.Select(dc);
            bs.Select(dc);
            EXPECT_EQ(dc->pen().width, 7);
            EXPECT_EQ(dc->brush().kind, pw::Brush::Hollow);
        }
        EXPECT_EQ(dc->pen(), pen);
        EXPECT_EQ(dc->brush(), brush);
    });
}

TEST(ShapeDrawing, BoxOutlineStaysInsideAndFillsWithItsBrush) {
    Canvas canvas;
    C_ItemBox box;
    box.SetPoints({10, 10}, {60, 60});
    box.m_crLine = kRedRef;
    box.m_nWidth = 4;
    box.m_crFill = kGreenRef;
    canvas.draw([&](pw::Dc* dc) { box.Draw(dc); });
    EXPECT_EQ(canvas.at(30, 10), kRed); // round joins leave the outer corner pixel itself white
    // The pen of width 4 lies wholly inside the frame: it covers columns 10 to 13, and the fill
    // starts at 14. On the far side the last outline column is 59, because 60 is excluded.
    EXPECT_EQ(canvas.at(14, 30), kGreen);
    EXPECT_EQ(canvas.at(13, 30), kRed);
    EXPECT_EQ(canvas.at(35, 35), kGreen);
    EXPECT_EQ(canvas.at(9, 9), kWhite);   // inside the frame: nothing outside the rectangle
    EXPECT_EQ(canvas.at(60, 30), kWhite); // the right edge is not part of it
    EXPECT_EQ(canvas.at(59, 30), kRed);
}

TEST(ShapeDrawing, RoundedBoxWithoutCornerSizeHasSquareCorners) {
    Canvas square, rounded;
    C_ItemBox box;
    box.SetPoints({10, 10}, {60, 60});
    box.m_bRounded = 1;
    square.draw([&](pw::Dc* dc) { box.Draw(dc); });
    // The rounded flag alone changes nothing visible; the corner pixel turns white only once a
    // corner size is set, while the middle of the top edge is drawn as before.
    EXPECT_EQ(square.at(10, 10), kBlack);
    box.m_sizeCorner = {30, 30};
    rounded.draw([&](pw::Dc* dc) { box.Draw(dc); });
    EXPECT_EQ(rounded.at(10, 10), kWhite);
    EXPECT_EQ(rounded.at(35, 10), kBlack);
}

TEST(ShapeDrawing, HiddenLinesShowOnlyWhileAskedFor) {
    C_ItemLine line;
    line.SetPoints({10, 50}, {90, 50});
    // The complement of 0 is -1, so even a line of width 0 can be marked hidden; a plain minus
    // sign could not tell it from a visible one.
    line.m_nWidth = ~0; // hidden, width 0
    line.m_crLine = 0;
    Canvas hidden;
    hidden.draw([&](pw::Dc* dc) { line.Draw(dc); });
    EXPECT_EQ(hidden.count(kWhite, 0, 0, 99, 99), 100 * 100);

    ShowInvisibleLines = true;
    Canvas shown;
    shown.draw([&](pw::Dc* dc) { line.Draw(dc); });
    ShowInvisibleLines = false;
    // The row from 10 to 89 has 80 pixels, which a solid line would fill completely. The wide
    // limits accept different dot patterns but neither a solid nor a missing line. Red also
    // differs from the record's black, so it comes from the hidden-line display.
    const int red = shown.count(kRed, 10, 50, 89, 50);
    EXPECT_GT(red, 20); // dotted: about every other pixel
    EXPECT_LT(red, 80);
    EXPECT_EQ(shown.count(kRed, 0, 0, 99, 49), 0);

    // A visible line of the same record draws in its own colour.
    line.m_nWidth = 0;
    Canvas visible;
    visible.draw([&](pw::Dc* dc) { line.Draw(dc); });
    // The line runs from 10 to 90 with its end point left out, hence 80 pixels.
    EXPECT_EQ(visible.count(kBlack, 10, 50, 89, 50), 80);
}

TEST(ShapeDrawing, HollowEllipseAndHatchedEllipse) {
    C_ItemEllipse e;
    e.SetPoints({10, 10}, {90, 90});
    e.m_bFilled = 0;
    Canvas hollow;
    hollow.draw([&](pw::Dc* dc) { e.Draw(dc); });
    EXPECT_EQ(hollow.at(50, 50), kWhite);
    EXPECT_EQ(hollow.at(50, 10), kBlack);
    EXPECT_EQ(hollow.at(12, 12), kWhite); // the rectangle's corner lies outside the curve

    e.m_bFilled = 1;
    e.m_bHatched = 1;
    e.m_nHatch = pw::Hatch::Cross;
    e.m_crFill = kGreenRef;
    Canvas hatched;
    hatched.draw([&](pw::Dc* dc) { e.Draw(dc); });
    // The sample is a 40 x 40 square well inside the ellipse, so the outline cannot add to either
    // count.
    const int green = hatched.count(kGreen, 30, 30, 69, 69);
    EXPECT_GT(green, 100);
    EXPECT_GT(hatched.count(kWhite, 30, 30, 69, 69), 100); // the hatch leaves its background alone
}

TEST(ShapeDrawing, HandlesInvertAndRubberBandsFollowThePage) {
    Canvas canvas;
    // A handle inverts what lies below it, which is why drawing it again at the same place erases
    // it. It reaches at least 3 pixels from its centre but not 7.
    canvas.draw([&](pw::Dc* dc) { C_Item::DrawTrackHandle(dc, 50, 50); });
    EXPECT_EQ(canvas.at(50, 50), kBlack);
    EXPECT_EQ(canvas.at(47, 47), kBlack);
    EXPECT_EQ(canvas.at(43, 43), kWhite);
    canvas.draw([&](pw::Dc* dc) { C_Item::DrawTrackHandle(dc, 50, 50); });
    EXPECT_EQ(canvas.count(kWhite, 0, 0, 99, 99), 100 * 100); // drawn twice: gone

    // A band one device pixel high is a line, not a rectangle.
    C_ItemBox box;
    Canvas band;
    DocRect out;
    band.draw([&](pw::Dc* dc) {
        QPoint a{10, 40}, b{80, 40};
        box.DrawOutline(dc, a, b, false, &out);
    });
    // The outline reports the rectangle it used through the last argument. From 10 to 80 without
    // the end point makes 70 black pixels; a real rectangle would have drawn more than one edge.
    EXPECT_EQ(out, DocRect(10, 40, 80, 40));
    EXPECT_EQ(band.count(kBlack, 0, 0, 99, 99), 70);

    // The ellipse's selection mark sits in the middle of its top edge.
    C_ItemEllipse e;
    // The points are given from right to left to show that their order does not matter: the middle
    // is (80 + 20) / 2 = 50, and the top edge is at 20.
    e.SetPoints({80, 20}, {20, 60});
    Canvas mark;
    mark.draw([&](pw::Dc* dc) { e.DrawSelectionMark(dc); });
    EXPECT_EQ(mark.at(52, 20), kBlack);
    EXPECT_EQ(mark.at(50, 20), kWhite); // hollow square around the point
}

} // namespace
