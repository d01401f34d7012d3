// Barcodes as a reader sees them: EAN 8, EAN 13 and Code 39 decoded by zxing-cpp; Code 93 and the
// 2 of 5 family (which standard readers refuse without check characters) by a small decoder of
// element widths whose tables are first checked against zxing-cpp's own writers.

#include "imaging/Barcode.h"

#include "platform/Dc.h"

#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <QImage>

#include <climits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Published 2 of 5 patterns, '1' a wide element.
const char* const k2of5[10] = {"00110", "10001", "01001", "11000", "00101",
                               "10100", "01100", "00011", "10010", "01010"};

// Published Code 93 widths (bar, space, bar, space, bar, space).
const std::map<char, std::string> kCode93 = {
    {'0', "131112"}, {'1', "111213"}, {'2', "111312"}, {'3', "111411"}, {'4', "121113"}, {'5', "121212"},
    {'6', "121311"}, {'7', "111114"}, {'8', "131211"}, {'9', "141111"}, {'A', "211113"}, {'B', "211212"},
    {'C', "211311"}, {'D', "221112"}, {'E', "221211"}, {'F', "231111"}, {'G', "112113"}, {'H', "112212"},
    {'I', "112311"}, {'J', "122112"}, {'K', "132111"}, {'L', "111123"}, {'M', "111222"}, {'N', "111321"},
    {'O', "121122"}, {'P', "131121"}, {'Q', "212112"}, {'R', "212211"}, {'S', "211122"}, {'T', "211221"},
    {'U', "221121"}, {'V', "222111"}, {'W', "112122"}, {'X', "112221"}, {'Y', "122121"}, {'Z', "123111"},
    {'-', "121131"}, {'.', "311112"}, {' ', "311211"}, {'$', "321111"}, {'/', "112131"}, {'+', "113121"},
    {'%', "211131"}};

struct ElementRun {
    bool bar;
    int width;
};

// Runs of dark and light along one line, without the light margins.
template <class IsDark>
std::vector<ElementRun> Runs(int width, IsDark dark) {
    std::vector<ElementRun> runs;
    for (int x = 0; x < width; ++x) {
        const bool d = dark(x);
        if (!runs.empty() && runs.back().bar == d)
            ++runs.back().width;
        else
            runs.push_back({d, 1});
    }
    while (!runs.empty() && !runs.front().bar)
        runs.erase(runs.begin());
    while (!runs.empty() && !runs.back().bar)
        runs.pop_back();
    return runs;
}

std::vector<ElementRun> ImageRuns(const QImage& image, int y) {
    return Runs(image.width(), [&](int x) { return qGray(image.pixel(x, y)) < 128; });
}

// Widths in multiples of the narrowest run, rounded.
std::string Widths(const std::vector<ElementRun>& runs) {
    int narrow = INT_MAX;
    for (const ElementRun& r : runs)
        narrow = std::min(narrow, r.width);
    std::string out;
    for (const ElementRun& r : runs)
        out += char('0' + (r.width + narrow / 2) / narrow);
    return out;
}

std::string Code93Char(const std::string& widths) {
    for (const auto& [c, w] : kCode93)
        if (w == widths)
            return std::string(1, c);
    return "?";
}

int Digit2of5(const std::string& pattern) {
    for (int d = 0; d < 10; ++d)
        if (pattern == k2of5[d])
            return d;
    return -1;
}

TEST(BarcodeSymbolTest, DecoderTablesAgreeWithAnIndependentWriter) {
    // Code 93: the writer adds two check characters behind the text; the characters before them
    // are the table's.
    const std::string text = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    ZXing::MultiFormatWriter code93(ZXing::BarcodeFormat::Code93);
    code93.setMargin(0);
    const ZXing::BitMatrix m93 = code93.encode(text, 0, 1);
    const std::string w93 = Widths(Runs(m93.width(), [&](int x) { return m93.get(x, 0); }));
    ASSERT_EQ(w93.substr(0, 6), "111141");
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(w93.substr(6 + 6 * i, 6), kCode93.at(text[i])) << text[i];

    // Interleaved 2 of 5: bars carry the first digit of each pair, spaces the second.
    ZXing::MultiFormatWriter itf(ZXing::BarcodeFormat::ITF);
    itf.setMargin(0);
    const ZXing::BitMatrix mi = itf.encode(std::string("0123456789"), 0, 1);
    const std::string wi = Widths(Runs(mi.width(), [&](int x) { return mi.get(x, 0); }));
    for (int pair = 0; pair < 5; ++pair) {
        std::string bars, spaces;
        for (int k = 0; k < 5; ++k) {
            bars += wi[size_t(4 + 10 * pair + 2 * k)] == '1' ? '0' : '1';
            spaces += wi[size_t(5 + 10 * pair + 2 * k)] == '1' ? '0' : '1';
        }
        EXPECT_EQ(bars, k2of5[2 * pair]);
        EXPECT_EQ(spaces, k2of5[2 * pair + 1]);
    }
}

struct Canvas {
    QImage image;
    std::unique_ptr<pw::Dc> dc;
    Canvas(int width, int height, int dpi, bool printer) : image(width, height, QImage::Format_RGB32) {
        image.fill(Qt::white);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        dc = std::make_unique<pw::Dc>(&image);
        dc->setPrinter(printer);
    }
    const QImage& Done() {
        dc.reset();
        return image;
    }
};

std::string Decode(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::Code39);
    hints.setTryHarder(true);
    const auto result =
        ZXing::ReadBarcode(ZXing::ImageView(grey.constBits(), grey.width(), grey.height(),
                                            ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
                           hints);
    if (!result.isValid())
        return "<none>";
    const std::wstring text = result.text();
    return std::string(text.begin(), text.end()); // the symbols hold ASCII only
}

TEST(BarcodeSymbolTest, PrintedSymbolsDecodeToTheirText) {
    const struct {
        int type;
        const char* text;
        const char* decoded;
    } cases[] = {
        {BT_EAN8, "1234567", "12345670"},
        {BT_EAN8, "96385074", "96385074"},
        {BT_EAN13, "400638133393", "4006381333931"},
        {BT_EAN13, "5901234123457", "5901234123457"},
        {BT_CODE39, "CODE-39 TEST", "CODE-39 TEST"},
        {BT_CODE39, "00000000", "00000000"},
        {BT_CODE39, "$/+%.", "$/+%."},
    };
    for (int dpiIndex : {1, 3}) {
        const int dpi = dpiIndex == 1 ? 300 : 600;
        for (const auto& c : cases) {
            for (int transparent : {0, 1}) {
                CKV_Barcode code;
                code.SetParams(c.text, c.type);
                code.SetDPI(dpiIndex);
                code.SetColors(0xFFFFFF, 0, transparent);
                // A rectangle of 50 mm by 20 mm.
                const int w = dpi * 50 / 25, h = dpi * 20 / 25;
                Canvas canvas(w + 80, h + 80, dpi, true);
                code.PaintCode(canvas.dc.get(), 40, 40, w, h);
                EXPECT_EQ(Decode(canvas.Done()), c.decoded)
                    << c.text << " at " << dpi << " dpi, transparent " << transparent;
            }
        }
    }
}

TEST(BarcodeSymbolTest, ScreenSymbolsDecodeToTheirText) {
    for (const auto& [type, text, decoded] :
         {std::tuple{BT_EAN13, "400638133393", "4006381333931"}, std::tuple{BT_EAN8, "1234567", "12345670"},
          std::tuple{BT_CODE39, "SCREEN 1", "SCREEN 1"}}) {
        CKV_Barcode code;
        code.SetParams(text, type);
        Canvas canvas(900, 300, 96, false);
        code.PaintCode(canvas.dc.get(), 20, 20, 860, 260);
        EXPECT_EQ(Decode(canvas.Done()), decoded) << text;
    }
}

TEST(BarcodeSymbolTest, PrintedSymbolsInPageUnitsDecodeAndKeepTheMapping) {
    // The form's printer mapping: a tenth of a millimetre per unit.
    CKV_Barcode code;
    code.SetParams("5901234123457", BT_EAN13);
    Canvas canvas(800, 400, 300, true);
    canvas.dc->setPrinterMapping();
    const pw::Mapping before = canvas.dc->mapping();
    code.PaintCode(canvas.dc.get(), 50, 50, 500, 250);
    EXPECT_EQ(canvas.dc->mapping(), before);
    // 50 mm at 300 dpi is 591 dots, less the quiet zones.
    EXPECT_EQ(code.DrawLeft(), 59 + 591 / 15);
    EXPECT_EQ(code.DrawWidth(), 591 - 2 * (591 / 15));
    EXPECT_EQ(Decode(canvas.Done()), "5901234123457");
}

// The 2 of 5 and Code 93 symbols, read back along a line through their bars.
std::string Read2of5(int type, const std::vector<ElementRun>& runs) {
    const std::string w = Widths(runs);
    std::string elements; // '1' wide, per element in drawing order
    auto wide = [](char c) { return c >= '3' ? '1' : '0'; };
    std::string digits;
    if (type == BT_CODE25_INDUSTRIAL || type == BT_CODE25_IATA) {
        for (size_t i = 0; i < w.size(); i += 2) {
            if (i + 1 < w.size() && w[i + 1] != '1')
                return "bad space";
            elements += wide(w[i]);
        }
        const std::string start = type == BT_CODE25_IATA ? "00" : "110";
        const std::string stop = type == BT_CODE25_IATA ? "10" : "101";
        if (elements.compare(0, start.size(), start) ||
            elements.compare(elements.size() - stop.size(), stop.size(), stop))
            return "bad guards " + elements;
        const std::string data = elements.substr(start.size(), elements.size() - start.size() - stop.size());
        for (size_t i = 0; i + 5 <= data.size(); i += 5)
            digits += char('0' + Digit2of5(data.substr(i, 5)));
        return digits;
    }
    if (type == BT_CODE25_INVERT) {
        // Spaces carry the information; each is followed by a narrow bar. The first element (a
        // narrow space) is part of the margin.
        for (size_t i = 0; i < w.size(); i += 2) {
            if (w[i] != '1')
                return "bad bar";
            if (i + 1 < w.size())
                elements += wide(w[i + 1]);
        }
        if (elements.compare(0, 3, "110") || elements.compare(elements.size() - 3, 3, "101"))
            return "bad guards " + elements;
        const std::string data = elements.substr(3, elements.size() - 6);
        for (size_t i = 0; i + 5 <= data.size(); i += 5)
            digits += char('0' + Digit2of5(data.substr(i, 5)));
        return digits;
    }
    // Matrix and Datalogic: every element, bars and spaces alike, is narrow or wide.
    for (char c : w)
        elements += wide(c);
    const std::string start = type == BT_CODE25_MATRIX ? "100000" : "0000";
    const std::string stop = type == BT_CODE25_MATRIX ? "10000" : "100";
    // Datalogic starts with a narrow bar: the margin takes nothing from it.
    if (elements.compare(0, start.size(), start) ||
        elements.compare(elements.size() - stop.size(), stop.size(), stop))
        return "bad guards " + elements;
    const std::string data = elements.substr(start.size(), elements.size() - start.size() - stop.size());
    for (size_t i = 0; i + 6 <= data.size(); i += 6) {
        if (data[i + 5] != '0')
            return "bad gap";
        digits += char('0' + Digit2of5(data.substr(i, 5)));
    }
    return digits;
}

std::string ReadCode93(const std::vector<ElementRun>& runs) {
    const std::string w = Widths(runs);
    if (w.size() < 13 || w.compare(0, 6, "111141") || w.compare(w.size() - 7, 7, "1111411"))
        return "bad guards " + w;
    std::string text;
    for (size_t i = 6; i + 6 <= w.size() - 7; i += 6)
        text += Code93Char(w.substr(i, 6));
    return text;
}

TEST(BarcodeSymbolTest, Code93AndTwoOfFiveReadBackByElementWidths) {
    const struct {
        int type;
        const char* text;
        const char* read;
    } cases[] = {
        {BT_CODE93, "CODE 93", "CODE 93"},
        {BT_CODE93, "0123456789-.$/+%", "0123456789-.$/+%"},
        {BT_CODE93, "ab", "//"}, // characters outside the table take the widths of '/'
        {BT_CODE25_INDUSTRIAL, "0123456789", "0123456789"},
        {BT_CODE25_IATA, "9876501234", "9876501234"},
        {BT_CODE25_MATRIX, "0123456789", "0123456789"},
        {BT_CODE25_DATALOGIC, "5550123", "5550123"},
        {BT_CODE25_INVERT, "24680", "24680"},
        {BT_CODE25_INDUSTRIAL, "12A34", "12"}, // digits up to the first other character
    };
    for (bool printing : {true, false}) {
        for (const auto& c : cases) {
            CKV_Barcode code;
            code.SetParams(c.text, c.type);
            code.TextColor(0, 0);
            Canvas canvas(3000, 200, 600, printing);
            code.PaintCode(canvas.dc.get(), 10, 10, 2980, 180);
            const QImage& image = canvas.Done();
            const std::vector<ElementRun> runs = ImageRuns(image, 100);
            const std::string read = c.type == BT_CODE93 ? ReadCode93(runs) : Read2of5(c.type, runs);
            EXPECT_EQ(read, c.read) << c.text << (printing ? " printed" : " on screen");
            if (printing) {
                // Whole dots: every element is a multiple of the narrowest.
                int narrow = INT_MAX;
                for (const ElementRun& r : runs)
                    narrow = std::min(narrow, r.width);
                for (const ElementRun& r : runs)
                    ASSERT_EQ(r.width % narrow, 0) << c.text;
            }
        }
    }
}

} // namespace
