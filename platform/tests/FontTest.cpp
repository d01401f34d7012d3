#include "platform/Font.h"
#include "platform/Dc.h"
#include "platform/ReferenceDevice.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <numeric>

namespace {

using pw::Font;

// Measures on a fresh reference device, so that no test sees another's font.
struct Ref {
    pw::ReferenceDevice device;
    pw::Dc& dc = device.dc();
    explicit Ref(const Font& f) { dc.setFont(f); }
    std::vector<int> advances(const QString& s, bool kerning) {
        std::vector<int> out(size_t(s.size()));
        EXPECT_TRUE(dc.characterAdvances(s, kerning, out.data()));
        return out;
    }
};

TEST(FontTest, FacesOfTheOriginalPlatformAreSubstituted) {
    const QString gui = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const struct {
        const char* face;
        QString family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"arial ce", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Times New Roman CE", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"MS Sans Serif", gui},
        {"Helv", gui},
        {"System", gui},
        {"Liberation Mono", "Liberation Mono"},
        {"OCRB", "OCRB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Font::substitutedFace(c.face), c.family) << c.face;
    EXPECT_TRUE(Font::faceExists("Arial"));
    EXPECT_TRUE(Font::faceExists("Times"));
    EXPECT_FALSE(Font::faceExists("No Such Face 4711"));
    EXPECT_EQ(Font::fromPointSize(120, "system").height, -16);
}

TEST(FontTest, CellHeightIsAscentPlusDescent) {
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        Ref ref(Font(face, 120));
        const pw::TextMetrics tm = ref.dc.textMetrics();
        EXPECT_EQ(tm.height, 120) << face;
        EXPECT_EQ(tm.ascent + tm.descent, 120) << face;
        EXPECT_GT(tm.ascent, 2 * tm.descent) << face;
        EXPECT_GT(tm.internalLeading, 5) << face;
        EXPECT_EQ(ref.dc.textExtent("x").height(), 120) << face;
    }
    // The sans face's line gap is its external leading; the mono face has none.
    EXPECT_GT(Ref(Font("Arial", 120)).dc.textMetrics().externalLeading, 0);
    EXPECT_EQ(Ref(Font("Courier New", 120)).dc.textMetrics().externalLeading, 0);

    // A negative height is the em: the cell is larger by the internal leading.
    Font em("Arial", -100);
    const pw::TextMetrics tm = Ref(em).dc.textMetrics();
    EXPECT_EQ(tm.height - tm.internalLeading, 100);
    EXPECT_NEAR(tm.height, 112, 1);
}

TEST(FontTest, AdvancesScaleLinearlyWithoutHinting) {
    const QString text = "Illinois mill, quality 1234567890";
    auto total = [&](int height) {
        Ref ref(Font("Arial", height));
        const std::vector<int> a = ref.advances(text, false);
        return std::accumulate(a.begin(), a.end(), 0);
    };
    // At small sizes a hinted font would snap every advance to whole pixels of its own.
    const int large = total(1200);
    EXPECT_NEAR(total(120) * 10, large, large / 100);
    // Each advance is rounded on its own: at most half a unit each.
    EXPECT_NEAR(total(1200) / 2, total(600), text.size() / 2);
    Ref ref(Font("Arial", 120));
    EXPECT_EQ(ref.dc.textExtent(text).width(), total(120));
}

TEST(FontTest, KerningShortensPairsOnlyWhenAsked) {
    Ref ref(Font("Arial", 600));
    const std::vector<int> plain = ref.advances("AVA", false);
    const std::vector<int> kerned = ref.advances("AVA", true);
    EXPECT_EQ(plain[0], plain[2]);
    EXPECT_LT(kerned[0], plain[0] - 10);
    EXPECT_LT(kerned[1], plain[1] - 10);
    // The last character has no neighbour to kern with.
    EXPECT_EQ(kerned[2], plain[2]);
    // The extent has no kerning.
    EXPECT_EQ(ref.dc.textExtent("AVA").width(), plain[0] + plain[1] + plain[2]);
}

TEST(FontTest, WidthWeightAndStyleChangeTheAdvances) {
    Font normal("Arial", 240);
    const int natural = Ref(normal).dc.textMetrics().averageCharWidth;
    Font narrow = normal;
    narrow.width = natural / 2;
    EXPECT_NEAR(Ref(narrow).dc.textMetrics().averageCharWidth, natural / 2, 1);
    EXPECT_NEAR(Ref(narrow).dc.textExtent("MMMMMMMMMM").width() * 2,
                Ref(normal).dc.textExtent("MMMMMMMMMM").width(), 12);
    // Stretching keeps the height.
    EXPECT_EQ(Ref(narrow).dc.textMetrics().height, 240);

    Font bold = normal;
    bold.weight = 700;
    EXPECT_GT(Ref(bold).dc.textExtent("abcdefgh").width(), Ref(normal).dc.textExtent("abcdefgh").width());
    Font mono("Courier New", 240);
    const std::vector<int> m = Ref(mono).advances("iW", false);
    EXPECT_EQ(m[0], m[1]);
}

TEST(FontTest, MeasuresInTheLogicalUnitsOfAnyMapping) {
    // The same font measured on the page of a screen view (0.379 pixels per unit) and on the
    // reference device gives the same logical sizes, up to rounding (every advance is whole
    // device pixels first, 2.6 units on that screen).
    pw::Dc screen(96, 96, QSize(1024, 768));
    screen.setPageMapping(379, QPoint(0, 0));
    screen.setFont(Font("Times New Roman", 120));
    Ref ref(Font("Times New Roman", 120));
    const QString text = "Příliš žluťoučký kůň";
    EXPECT_NEAR(screen.textExtent(text).width(), ref.dc.textExtent(text).width(), 30);
    EXPECT_NEAR(screen.textMetrics().height, 120, 2);

    pw::Dc printer(300, 300, QSize(2480, 3508));
    printer.setPrinterMapping();
    printer.setFont(Font("Times New Roman", 120));
    EXPECT_NEAR(printer.textExtent(text).width(), ref.dc.textExtent(text).width(), 6);
}

TEST(FontTest, ReferenceDeviceIsAVirtualPrinterOfSixHundredDpi) {
    pw::Dc& dc = pw::ReferenceDevice::shared().dc();
    EXPECT_EQ(dc.dpiX(), 600);
    EXPECT_EQ(dc.dpiY(), 600);
    EXPECT_TRUE(dc.isPrinter());
    EXPECT_EQ(dc.mapMode(), pw::MapMode::Text);
    EXPECT_EQ(&dc, &pw::ReferenceDevice::shared().dc());
}

} // namespace
