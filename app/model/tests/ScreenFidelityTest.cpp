// What the screen shows is where the paper gets ink: the texts that print (captions, field values,
// text objects) drawn on a 96-dpi screen at 100 % and 200 % against the same page drawn on a
// 600-dpi printer, compared pixel by pixel.

#include "FieldTestSupport.h"

#include "app/model/objects/ItemText.h"
#include "testsupport/InkRuns.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The part of the page drawn: 140 x 60 mm from its top-left corner.
constexpr int kPageWidth = 1400;
constexpr int kPageHeight = 600;

struct Drawing {
    QImage image;
    double pixelsPerUnit = 1;
};

// zoom 0: the printer at 600 dpi (its mapping of 1016 units per 4 inches); otherwise a 96-dpi
// screen at that zoom in per cent (the views' page mapping, pixels per 100 mm).
Drawing DrawPage(int zoom, const std::function<void(pw::Dc&)>& draw) {
    const int dpi = zoom == 0 ? 600 : 96;
    const int per1000 = int(std::lround(dpi * 1000.0 / 254.0 * zoom / 100.0));
    Drawing out;
    out.pixelsPerUnit = zoom == 0 ? 4.0 * dpi / 1016.0 : per1000 / 1000.0;
    out.image = QImage(int(std::ceil(kPageWidth * out.pixelsPerUnit)),
                       int(std::ceil(kPageHeight * out.pixelsPerUnit)), QImage::Format_RGB32);
    out.image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    out.image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    out.image.fill(Qt::white);
    {
        pw::Dc dc(&out.image);
        if (zoom == 0) {
            dc.setPrinter(true);
            dc.setPrinterMapping();
        } else {
            dc.setPageMapping(per1000, QPoint(0, 0));
        }
        draw(dc);
    }
    return out;
}

// Runs of columns with ink in a band of the page (units, y down), their edges converted to
// pixels of toPixels per unit: where each glyph starts and where the last one ends.
using pw::test::InkRun;

std::vector<InkRun> InkRuns(const Drawing& d, const QRect& band, double toPixels) {
    const double k = d.pixelsPerUnit;
    const int x0 = int(std::ceil(band.left() * k)), x1 = int((band.left() + band.width()) * k);
    const int y0 = int(std::ceil(band.top() * k)), y1 = int((band.top() + band.height()) * k);
    std::vector<InkRun> runs = pw::test::InkRunsOf(d.image, QRect(x0, y0, x1 - x0, y1 - y0));
    for (InkRun& r : runs) {
        r.left = r.left / k * toPixels;
        r.right = r.right / k * toPixels;
    }
    return runs;
}

struct Text {
    const char* what;
    QRect band;     // where it is drawn, units
    bool separated; // its glyphs stand apart (every glyph's left edge is compared)
};

void ExpectSameInk(const std::function<void(pw::Dc&)>& draw, const std::vector<Text>& texts) {
    const Drawing paper = DrawPage(0, draw);
    for (int zoom : {100, 200}) {
        const Drawing screen = DrawPage(zoom, draw);
        const double px = screen.pixelsPerUnit;
        for (const Text& t : texts) {
            SCOPED_TRACE(testing::Message() << t.what << " at " << zoom << " %");
            const std::vector<InkRun> onPaper = InkRuns(paper, t.band, px);
            const std::vector<InkRun> onScreen = InkRuns(screen, t.band, px);
            ASSERT_FALSE(onPaper.empty());
            ASSERT_FALSE(onScreen.empty());
            EXPECT_NEAR(onScreen.front().left, onPaper.front().left, 1.0);
            EXPECT_NEAR(onScreen.back().right, onPaper.back().right, 1.0);
            if (!t.separated)
                continue;
            ASSERT_EQ(onScreen.size(), onPaper.size());
            for (size_t i = 0; i < onPaper.size(); ++i)
                EXPECT_NEAR(onScreen[i].left, onPaper[i].left, 1.0) << "glyph " << i;
        }
    }
}

FONT_PARAMS FontOf(const char* face, int size) {
    FONT_PARAMS f(face);
    f.SetFaceAndSize(face, std::uint16_t(size));
    return f;
}

TEST(ScreenFidelity, CaptionsAndValuesInkWhereThePaperDoes) {
    // Fields at odd positions, so that no origin falls on a whole pixel; captions above the
    // boxes at their left end, 4 mm high and some 44 mm long.
    C_ISingleText separated;
    separated.SetPoints({123, 250}, {1257, 150});
    separated.m_nWidth = 0;
    separated.SetCaptionParams(FontOf("Arial", 40));
    separated.SetCaption("P L N E H D B K R M F I");
    separated.SetCaptionPosition(0, 0);
    separated.SetTextParams(FontOf("Times", 50));
    separated.SetText("H I D E N B L K P R");

    C_ISingleText plain;
    plain.SetPoints({77, 500}, {1333, 400});
    plain.m_nWidth = 0;
    plain.SetCaptionParams(FontOf("Arial", 40));
    plain.SetCaption("Podpis odpov\u011Bdn\u00E9 osoby a raz\u00EDtko");
    plain.SetCaptionPosition(0, 0);
    plain.SetTextParams(FontOf("Arial", 45));
    plain.SetText("Hodnota pole: 1 234 567,89 K\u010D");

    const auto draw = [&](pw::Dc& dc) {
        for (C_ISingleText* f : {&separated, &plain}) {
            f->Draw(&dc);
            f->DrawValue(&dc);
        }
    };
    // The boxes' outlines are left out of the bands.
    ExpectSameInk(draw, {
                            {"separated caption", QRect(100, 80, 1200, 68), true},
                            {"separated value", QRect(140, 155, 1100, 90), true},
                            {"caption", QRect(60, 330, 1300, 68), false},
                            {"value", QRect(90, 405, 1230, 90), false},
                        });
}

TEST(ScreenFidelity, TextObjectsInkWhereThePaperDoes) {
    C_ItemText separated;
    separated.SetFontParams(FontOf("Times", 60));
    separated.SetText("E H B L I K D N P R");
    separated.SetPosition({131, 150});

    C_ItemText plain;
    plain.SetFontParams(FontOf("Arial", 35));
    plain.SetText("Objedn\u00E1vka zbo\u017E\u00ED a slu\u017Eeb \u010D. 2026/0417");
    plain.SetPosition({59, 400});

    const auto draw = [&](pw::Dc& dc) {
        separated.Draw(&dc);
        plain.Draw(&dc);
    };
    ExpectSameInk(draw, {
                            {"separated text", separated.GetRect().ToQRect().normalized(), true},
                            {"text", plain.GetRect().ToQRect().normalized(), false},
                        });
}

} // namespace
