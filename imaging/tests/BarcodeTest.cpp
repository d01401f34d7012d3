// CKV_Barcode: defaults, setters, the check of the text, the stored records and the placeholder.

#include "imaging/Barcode.h"

#include "platform/Archive.h"
#include "platform/Dc.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <bit>
#include <cstring>
#include <limits>

namespace {

TEST(BarcodeTest, NewObjectDefaults) {
    CKV_Barcode code;
    EXPECT_EQ(code.GetType(), BT_CODE39);
    EXPECT_EQ(code.GetName(), "Code 39");
    EXPECT_STREQ(code.GetText(), "00000000");
    EXPECT_EQ(code.GetBarColor(), 0u);
    EXPECT_EQ(code.GetBGColor(), 0xFFFFFFu);
    EXPECT_EQ(code.GetTextColor(), 128u);
    EXPECT_EQ(code.IsTextShown(), 1);
    EXPECT_EQ(code.IsTransparent(), 0);
    EXPECT_EQ(code.GetDPI(), 300);
    EXPECT_EQ(code.GetPointsPerLine(), 5); // automatic for 3 to 7 dots
    EXPECT_EQ(code.GetNarrowWidth(), 0.3);
    QStringList names;
    code.GetStringList(&names);
    EXPECT_EQ(names, QStringList({"EAN 8", "Code 2/5 Industrial", "Code 2/5 IATA", "Code 2/5 Matrix",
                                  "Code 2/5 Datalogic", "Code 2/5 Invert", "Code 39", "Code 93", "EAN 13"}));
}

TEST(BarcodeTest, SettersAndLists) {
    CKV_Barcode code;
    const QString ean13 = "EAN 13", other = "Code 128";
    code.SetParams("123", &ean13);
    EXPECT_EQ(code.GetType(), BT_EAN13);
    EXPECT_EQ(code.GetName(), "EAN 13");
    code.SetParams("999", &other); // not offered: nothing changes
    EXPECT_STREQ(code.GetText(), "123");
    // A code that is not offered changes the type but keeps the name; a text of 150 characters
    // or more is ignored.
    const std::string longText(150, '1');
    code.SetParams(longText.c_str(), BT_CODE128);
    EXPECT_EQ(code.GetType(), BT_CODE128);
    EXPECT_EQ(code.GetName(), "EAN 13");
    EXPECT_STREQ(code.GetText(), "123");
    code.SetParams(longText.substr(1).c_str(), BT_EAN8);
    EXPECT_EQ(std::strlen(code.GetText()), 149u);

    code.SetColors(0x00FF00, 0x0000FF, 1); // transparent: the background stays
    EXPECT_EQ(code.GetBGColor(), 0xFFFFFFu);
    EXPECT_EQ(code.GetBarColor(), 0x0000FFu);
    code.SetColors(0x00FF00, 0, 0);
    EXPECT_EQ(code.GetBGColor(), 0x00FF00u);

    QStringList list;
    code.GetDPIList(&list);
    EXPECT_EQ(list, QStringList({"200", "300", "400", "600", "1200"}));
    code.GetPointsPerLineList(&list);
    EXPECT_EQ(list, QStringList({"( 3 )", "  4", "  5", "  6", "  7", " auto"}));
    code.SetDPI(4);
    code.GetPointsPerLineList(&list);
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(list.front(), "( 12 )");
    EXPECT_EQ(list[1], "  13");
    EXPECT_EQ(list[18], "  30");
    EXPECT_EQ(list.back(), " auto");

    code.SetDPI(3);
    EXPECT_EQ(code.GetDPI(), 600);
    EXPECT_EQ(code.GetPointsPerLine(), 10);
    code.SetDPI(7); // ignored
    EXPECT_EQ(code.GetDPI(), 600);
    code.SetPointsPerLine(2);
    EXPECT_EQ(code.GetPointsPerLine(), 2);
    code.SetPointsPerLine(12); // above 15 - 6 + 2
    EXPECT_EQ(code.GetPointsPerLine(), 2);
    code.SetPointsPerLine(11);
    EXPECT_EQ(code.GetPointsPerLine(), 11);
    code.SetPointsPerLine(-3);
    EXPECT_EQ(code.GetPointsPerLine(), 10);
}

TEST(BarcodeTest, CheckDigitsAndGetDiv) {
    CKV_Barcode code;
    code.SetParams("400638133393", BT_EAN13);
    EXPECT_EQ(code.GetEAN13CheckChar(), 1);
    code.SetParams("9638507", BT_EAN8);
    EXPECT_EQ(code.GetEAN8CheckChar(), 4);
    code.SetParams("1234567", BT_EAN8);
    EXPECT_EQ(code.GetEAN8CheckChar(), 0);
    EXPECT_EQ(CKV_Barcode::GetDiv(1, 3, 300), 100);
    EXPECT_EQ(CKV_Barcode::GetDiv(0.7, 1, 10), 7);
    EXPECT_EQ(CKV_Barcode::GetDiv(0.25, 1, -100), -24); // -25 + 0.51, truncated towards zero
    EXPECT_EQ(CKV_Barcode::GetDiv(1, 0, 0), 0);         // not a number
}

TEST(BarcodeTest, IsCorrectInItsOrderOfChecks) {
    const struct {
        int type;
        const char* text;
        std::uint32_t background, bars;
        int transparent;
        int result;
    } cases[] = {
        {BT_EAN8, "1234567", 0xFFFFFF, 0, 0, 0},
        {BT_EAN8, "12345670", 0xFFFFFF, 0, 0, 0},
        {BT_EAN8, "12345671", 0xFFFFFF, 0, 0, 2},
        {BT_EAN8, "123456", 0xFFFFFF, 0, 0, 3},
        {BT_EAN13, "400638133393", 0xFFFFFF, 0, 0, 0},
        {BT_EAN13, "4006381333931", 0xFFFFFF, 0, 0, 0},
        {BT_EAN13, "4006381333932", 0xFFFFFF, 0, 0, 2},
        {BT_EAN13, "40063813339", 0xFFFFFF, 0, 0, 3},
        {BT_EAN8_ADDON2, "", 0xFFFFFF, 0, 0, 4},       // unsupported before empty
        {BT_CODE128, "abc", 0x808080, 0xFFFFFF, 0, 4}, // before contrast and characters
        {BT_CODE39, "", 0x808080, 0xFFFFFF, 0, 3},     // empty before contrast
        {BT_CODE39, "ABC", 0xFFFFFF, 0x808080, 0, 1},  // 255 - 128 = 127 < 178
        {BT_CODE39, "ABC", 0x000000, 0x808080, 1, 1},  // transparent counts as white
        {BT_CODE39, "ABC", 0x000000, 0x000000, 1, 0},
        {BT_CODE39, "ABC", 0x000000, 0xFFFFFF, 0, 1}, // pale bars on dark always fail
        {BT_CODE39, "abc", 0x808080, 0xFFFFFF, 0, 1}, // contrast before characters
        {BT_CODE39, "abc", 0xFFFFFF, 0, 0, 2},
        {BT_CODE39, "A-. *$/+%Z9", 0xFFFFFF, 0, 0, 0},
        {BT_CODE93, "A#", 0xFFFFFF, 0, 0, 2},
        {BT_CODE25_MATRIX, "12A4", 0xFFFFFF, 0, 0, 2},
        {BT_CODE25_INDUSTRIAL, "1234567890123", 0xFFFFFF, 0, 0, 0}, // no length rule
        {BT_EAN8, "1234567X", 0xFFFFFF, 0, 0, 2},                   // characters before length
        {BT_CODE25_ITF, "12", 0xFFFFFF, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CKV_Barcode code;
        code.SetParams(c.text, c.type);
        code.SetColors(c.background, c.bars, c.transparent);
        EXPECT_EQ(code.IsCorrect(), c.result) << c.type << " '" << c.text << "'";
    }
}

TEST(BarcodeTest, StoredRecords) {
    CKV_Barcode code;
    code.SetParams("5901234123457", BT_EAN13);
    code.SetColors(0xEEEEEE, 0x102030, 0);
    code.TextColor(0x445566, 0);
    code.SetDPI(3);
    code.SetPointsPerLine(4);
    const QByteArray r = code.StoredRecord();
    ASSERT_EQ(r.size(), 242);
    auto get32 = [&r](int at) {
        return quint32(quint8(r[at]) | (quint8(r[at + 1]) << 8) | (quint8(r[at + 2]) << 16) |
                       (quint8(r[at + 3]) << 24));
    };
    EXPECT_EQ(get32(0), 16u);
    EXPECT_EQ(r.mid(4, 8), QByteArray::fromHex("333333333333d33f"));  // 0.3
    EXPECT_EQ(get32(32), 1u);                                         // drawing rectangle width
    EXPECT_EQ(r.mid(40, 8), QByteArray::fromHex("cdcccccccccc0c40")); // 3.6
    EXPECT_EQ(r.mid(48, 8), QByteArray::fromHex("0000000000000840")); // 3.0
    EXPECT_EQ(get32(72), 0x102030u);
    EXPECT_EQ(get32(76), 0xEEEEEEu);
    EXPECT_EQ(get32(80), 0x445566u);
    EXPECT_EQ(get32(84), 0u);
    EXPECT_EQ(get32(88), 0u);
    EXPECT_EQ(r.mid(92, 14), QByteArray("5901234123457", 14));
    EXPECT_EQ(r.mid(106), QByteArray(136, '\0'));
    EXPECT_EQ(code.StoredRecord2().toHex(), "0300000004000000");

    // Through the archive, and read back into an object of other settings; the name follows the
    // type read.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        pw::Archive ar(&buffer, pw::Archive::Mode::Store);
        code.Serialize(ar);
        code.Serialize2(ar);
    }
    ASSERT_EQ(bytes.size(), 250);
    CKV_Barcode back;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        pw::Archive ar(&buffer, pw::Archive::Mode::Load);
        back.Serialize(ar);
        back.Serialize2(ar);
    }
    EXPECT_EQ(back.StoredRecord(), r);
    EXPECT_EQ(back.GetDPI(), 600);
    EXPECT_EQ(back.GetPointsPerLine(), 4);
    EXPECT_EQ(back.GetName(), "EAN 13");

    // A record cut short raises the archive's exception; one without a terminator keeps 149
    // characters.
    QBuffer shortBuffer;
    shortBuffer.setData(bytes.left(241));
    shortBuffer.open(QIODevice::ReadOnly);
    pw::Archive shortAr(&shortBuffer, pw::Archive::Mode::Load);
    EXPECT_THROW(back.Serialize(shortAr), pw::ArchiveException);
    QByteArray full = r;
    full.replace(92, 150, QByteArray(150, '7'));
    back.ReadStoredRecord(full.constData());
    EXPECT_EQ(std::strlen(back.GetText()), 149u);
    // A type that is not offered (EAN 13 with a two-digit add-on) reads without a name.
    full[0] = char(BT_EAN13_ADDON2);
    back.ReadStoredRecord(full.constData());
    EXPECT_EQ(back.GetType(), BT_EAN13_ADDON2);
    EXPECT_TRUE(back.GetName().isEmpty());
}

// Paints a code into a white image and answers it.
QImage Paint(CKV_Barcode& code, int w, int h, bool printer, int dpi = 300, int margin = 20) {
    QImage image(w + 2 * margin, h + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
        pw::Dc dc(&image);
        dc.setPrinter(printer);
        code.PaintCode(&dc, margin, margin, w, h);
    }
    return image;
}

// The crossed box: its outline, and its diagonals at the centre and beside the words.
bool ShowsPlaceholder(const QImage& image, int margin, int w, int h) {
    return qGray(image.pixel(margin + w / 2, margin + h / 2)) < 64 &&
           qGray(image.pixel(margin + w * 19 / 20, margin + h * 19 / 20)) < 64 &&
           qGray(image.pixel(margin + 1, margin + h / 2)) < 64;
}

TEST(BarcodeTest, WhatCannotBeBuiltShowsThePlaceholder) {
    const struct {
        int type;
        std::string text;
    } cases[] = {
        {BT_CODE25_ITF, "1234"},
        {BT_CODE128, "1234"},
        {BT_CODABAR, "1234"},
        {BT_EAN8_ADDON2, "1234567"},
        {BT_EAN13_ADDON5, "123456789012"},
        {BT_CODE39, std::string(50, 'A')},
        {BT_CODE93, std::string(51, 'A')},
        {BT_CODE25_INDUSTRIAL, std::string(100, '1')},
        {BT_EAN8, "123456"},
        {BT_EAN13, "4006381333932"},
        {99, "1"},
    };
    for (const auto& c : cases) {
        CKV_Barcode code;
        code.SetParams(c.text.c_str(), c.type);
        for (bool printer : {false, true}) {
            const QImage image = Paint(code, 400, 200, printer);
            EXPECT_TRUE(ShowsPlaceholder(image, 20, 400, 200)) << c.type << " " << c.text;
        }
    }
    // What can be built does not show it.
    CKV_Barcode ok;
    ok.SetParams(std::string(49, 'A').c_str(), BT_CODE39);
    EXPECT_FALSE(ShowsPlaceholder(Paint(ok, 3000, 200, false), 20, 3000, 200));
    ok.SetParams(std::string(99, '1').c_str(), BT_CODE25_INDUSTRIAL);
    EXPECT_FALSE(ShowsPlaceholder(Paint(ok, 3000, 200, false), 20, 3000, 200));
}

TEST(BarcodeTest, StoredRatiosOutOfRangeShowThePlaceholder) {
    // The wide/narrow ratio as a damaged file may hold it: not a number, infinite, beyond every
    // integer, or merely outside 1 to 100.
    const double ratios[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             1e300,
                             -1e300,
                             5e9,
                             101,
                             0.5};
    for (int type : {BT_CODE39, BT_CODE25_INDUSTRIAL, BT_CODE25_MATRIX, BT_CODE25_INVERT}) {
        CKV_Barcode source;
        source.SetParams("1234", type);
        for (double ratio : ratios) {
            QByteArray record = source.StoredRecord();
            const auto bits = std::bit_cast<quint64>(ratio);
            for (int i = 0; i < 8; ++i)
                record[48 + i] = char(bits >> (8 * i));
            CKV_Barcode code;
            code.ReadStoredRecord(record.constData());
            for (bool printer : {false, true})
                EXPECT_TRUE(ShowsPlaceholder(Paint(code, 400, 200, printer), 20, 400, 200))
                    << type << " " << ratio;
        }
    }
}

// Columns with a dark pixel outside [left, right).
int DarkOutside(const QImage& image, int left, int right) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (x >= left && x < right)
            continue;
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 200) {
                ++count;
                break;
            }
    }
    return count;
}

TEST(BarcodeTest, PrintedEanNeverLeavesItsRectangle) {
    // EAN 13 at 300 dpi: the first digit stands left of the bars, which are shifted right by 8
    // modules; the whole extent must fit, else the placeholder is drawn.
    for (int transparent : {0, 1}) {
        for (int w = 280; w <= 460; w += 3) {
            CKV_Barcode code;
            code.SetParams("400638133393", BT_EAN13);
            code.SetColors(0xFFFFFF, 0, transparent);
            const QImage image = Paint(code, w, 150, true, 300, 40);
            // The placeholder's outline, 3 dots wide, is centred on the rectangle's edges.
            EXPECT_EQ(DarkOutside(image, 39, 42 + w), 0) << "width " << w << " transparent " << transparent;
        }
    }
    // 300 dots without quiet zones: m = 3 would put the bars up to dot 316, so nothing fits.
    CKV_Barcode code;
    code.SetParams("400638133393", BT_EAN13);
    code.SetColors(0xFFFFFF, 0, 1);
    EXPECT_TRUE(ShowsPlaceholder(Paint(code, 300, 150, true), 20, 300, 150));
    // With room for 111 modules at 3 dots the symbol is drawn, centred, in whole dots.
    const QImage fits = Paint(code, 340, 150, true);
    EXPECT_FALSE(ShowsPlaceholder(fits, 20, 340, 150));
    // A fixed module choice that does not fit shows the placeholder as well.
    code.SetPointsPerLine(4); // 7 dots at 300 dpi
    EXPECT_TRUE(ShowsPlaceholder(Paint(code, 340, 150, true), 20, 340, 150));
}

TEST(BarcodeTest, PrintedEanUsesTheLargestModuleThatFits) {
    // EAN 8 at 600 dpi in 700 dots, transparent: 67 m < 700 gives m = 10.
    CKV_Barcode code;
    code.SetParams("1234567", BT_EAN8);
    code.SetDPI(3);
    code.SetColors(0xFFFFFF, 0, 1);
    code.TextColor(0, 0);
    const QImage image = Paint(code, 700, 200, true, 600, 0);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, 100)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    EXPECT_EQ(last + 1 - first, 67 * 10);
    EXPECT_EQ(first, (700 - 670) / 2);
    // The stored drawing rectangle is the one the drawing used.
    EXPECT_EQ(code.DrawLeft(), 0);
    EXPECT_EQ(code.DrawWidth(), 700);
}

TEST(BarcodeTest, TransparentCodesPaintNoBackground) {
    for (int type : {BT_CODE39, BT_EAN13, BT_CODE25_MATRIX, BT_CODE93}) {
        CKV_Barcode code;
        code.SetParams(type == BT_EAN13 ? "400638133393" : "123", type);
        code.SetColors(0x0000FF, 0, 1); // the background colour is not even taken
        QImage image(640, 240, QImage::Format_RGB32);
        image.fill(qRgb(0, 255, 0));
        {
            pw::Dc dc(&image);
            code.PaintCode(&dc, 20, 20, 600, 200);
        }
        int other = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p != qRgb(0, 255, 0) && qGray(p) > 150)
                    ++other;
            }
        EXPECT_EQ(other, 0) << type;
        code.SetColors(0x0000FF, 0, 0);
        {
            pw::Dc dc(&image);
            code.PaintCode(&dc, 20, 20, 600, 200);
        }
        EXPECT_EQ(image.pixel(21, 21), qRgb(255, 0, 0)) << type;
    }
}

} // namespace
