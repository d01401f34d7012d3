/*
 * Turns a text and a symbology number into bars on a device context, and keeps the settings as
 * fixed-size records. PaintCode converts the rectangle to device pixels, stores it with the
 * context in members, and hands over to one routine per family. The 2 of 5, Code 39 and Code 93
 * routines build a list of elements for DrawElements, while EAN places its modules itself. A
 * routine that returns 0 makes PaintCode draw the crossed box instead. Printers get a whole number
 * of dots per module, other devices get positions scaled to the rectangle. Values read from a
 * record are taken as they are, so range checks stand where the values are used.
 */
#include "imaging/Barcode.h"

#include "imaging/detail/ByteOrder.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/Dc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The smallest and largest module widths are in device dots. A module choice counts up from
// smallest: at 300 dpi choices 0 to 4 mean 3 to 7 dots, and 5 means automatic.
struct Resolution {
    int dpi, smallest, largest;
};
constexpr Resolution kResolutions[5] = {{200, 2, 5}, {300, 3, 7}, {400, 4, 10}, {600, 6, 15}, {1200, 12, 30}};

const char* const kOfferedNames[CKV_Barcode::kOffered] = {"EAN 8",
                                                          "Code 2/5 Industrial",
                                                          "Code 2/5 IATA",
                                                          "Code 2/5 Matrix",
                                                          "Code 2/5 Datalogic",
                                                          "Code 2/5 Invert",
                                                          "Code 39",
                                                          "Code 93",
                                                          "EAN 13"};
// Runs parallel to kOfferedNames, entry by entry, so a new symbology needs a line in both and a
// larger kOffered. The numbers go into stored records as the type and must not be renumbered.
constexpr std::int32_t kOfferedCodes[CKV_Barcode::kOffered] = {13, 1, 2, 4, 5, 6, 7, 9, 16};

// 2 of 5: five elements per digit, '1' wide.
const char* const k2of5[10] = {"00110", "10001", "01001", "11000", "00101",
                               "10100", "01100", "00011", "10010", "01010"};

// Code 39: nine elements per character (bar, space, bar, ...), '1' wide.
struct Code39Char {
    char c;
    const char* pattern;
};
constexpr Code39Char kCode39[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'*', "010010100"},
    {'$', "010101000"}, {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
};

// Code 93: six module widths per character (bar, space, ...). The four shift characters are not
// reachable from text and are left out.
struct Code93Char {
    char c;
    const char* widths;
};
// The six digits of an entry add up to 9 modules, for example 1+3+1+1+1+2 for '0'. Six is even, so
// each character starts on a bar again.
constexpr Code93Char kCode93[] = {
    {'0', "131112"}, {'1', "111213"}, {'2', "111312"}, {'3', "111411"}, {'4', "121113"}, {'5', "121212"},
    {'6', "121311"}, {'7', "111114"}, {'8', "131211"}, {'9', "141111"}, {'A', "211113"}, {'B', "211212"},
    {'C', "211311"}, {'D', "221112"}, {'E', "221211"}, {'F', "231111"}, {'G', "112113"}, {'H', "112212"},
    {'I', "112311"}, {'J', "122112"}, {'K', "132111"}, {'L', "111123"}, {'M', "111222"}, {'N', "111321"},
    {'O', "121122"}, {'P', "131121"}, {'Q', "212112"}, {'R', "212211"}, {'S', "211122"}, {'T', "211221"},
    {'U', "221121"}, {'V', "222111"}, {'W', "112122"}, {'X', "112221"}, {'Y', "122121"}, {'Z', "123111"},
    {'-', "121131"}, {'.', "311112"}, {' ', "311211"}, {'$', "321111"}, {'/', "112131"}, {'+', "113121"},
    {'%', "211131"},
};

// EAN digit sets, 7 modules each, '1' a bar.
const char* const kEanA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kEanB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                               "0111001", "0000101", "0010001", "0001001", "0010111"};
// Set C is set A with bars and spaces exchanged, and set B is set C read backwards. Its codes
// start with a bar and end with a space, which isGuard in Ean relies on.
const char* const kEanC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                               "1001110", "1010000", "1000100", "1001000", "1110100"};
// The first digit of an EAN-13 has no bars of its own. It picks the row here, and the row says
// which of sets A and B draws each of the next six digits.
const char* const kEanParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// A character outside the table is drawn as '$', so the result is never null. IsCorrect is what
// reports such a character.
const char* Code39Pattern(char c) {
    for (const auto& e : kCode39)
        if (e.c == c)
            return e.pattern;
    return "010101000"; // '$'
}

// Falls back to '/' for an unknown character, so callers can append the result without a test.
const char* Code93Widths(char c) {
    for (const auto& e : kCode93)
        if (e.c == c)
            return e.widths;
    return "112131"; // '/'
}

// Weighs red, green and blue in thousandths, with red in the low byte, and gives 0 to 255. Pure
// red, 0x0000FF, gives 299 * 255 / 1000 = 76.
int Grey(std::uint32_t c) {
    return (299 * int(c & 0xFF) + 587 * int((c >> 8) & 0xFF) + 114 * int((c >> 16) & 0xFF)) / 1000;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Text must have at least dataDigits readable bytes; anything that is not a digit counts as 0. For
// "1234567" the sum is 21+6+15+4+9+2+3 = 60 and the check digit 0: the outer % 10 is what turns 10
// into 0.
int EanCheck(const char* text, int dataDigits) {
    int sum = 0;
    for (int i = 0; i < dataDigits; ++i) {
        const int d = IsDigit(text[i]) ? text[i] - '0' : 0;
        // Weights 3 and 1 from the right of the data digits.
        sum += ((dataDigits - 1 - i) % 2 == 0) ? 3 * d : d;
    }
    return (10 - sum % 10) % 10;
}

} // namespace

CKV_Barcode::CKV_Barcode() {
    // The offered tables must be filled before InitData, which looks up a name in them through
    // SetParams.
    for (int i = 0; i < kOffered; ++i) {
        m_offeredNames[i] = QString::fromLatin1(kOfferedNames[i]);
        m_offeredCodes[i] = kOfferedCodes[i];
    }
    InitData();
}

CKV_Barcode::~CKV_Barcode() = default;

void CKV_Barcode::InitData() {
    m_type = BT_CODE39;
    m_name = QStringLiteral("Code 39");
    std::memset(m_text, 0, sizeof m_text);
    std::strcpy(m_text, "00000000");
    m_narrow = 0.3;
    m_dpiIndex = 1;
    // One past the last fixed width is the automatic choice, here 7 - 3 + 1 = 5. The resolution
    // index has to be set first, because both limits depend on it.
    m_moduleChoice = MaxModule() - MinModule() + 1;
    m_reserved = 0;
    m_L = 0, m_T = 0, m_W = 1, m_H = 1;
    m_quiet = 3.6; // 12 narrow widths; written out so that quiet zone / width truncates to 12
    m_ratio = 3.0;
    std::memset(m_spare, 0, sizeof m_spare);
    m_dc = nullptr;
    m_offeredCount = kOffered;
    m_barColor = 0;
    m_bgColor = 0xFFFFFF;
    m_transparent = 0;
    m_showText = 1;
    SetParams("00000000", BT_CODE39);
    SetColors(0xFFFFFF, 0, 0);
    TextColor(0, 1);
    // Replaces the black just set by TextColor with a dark red, 128 in the low byte.
    m_textColor = 128;
}

void CKV_Barcode::GetStringList(QStringList* list) const {
    if (!list)
        return;
    list->clear();
    for (int i = 0; i < kOffered; ++i)
        list->append(m_offeredNames[i]);
}

// A null text, or one that does not fit with its terminator, leaves the old text in place, but the
// type changes all the same.
void CKV_Barcode::SetParams(const char* text, int code) {
    if (text && std::strlen(text) < kTextSize) {
        // Clears the tail of the longer text before it, since StoredRecord writes the whole buffer
        // and not just the part up to the terminator.
        std::memset(m_text, 0, sizeof m_text);
        std::strcpy(m_text, text);
    }
    m_type = code;
    // A type that is not offered keeps the name as it was.
    if (const QString name = OfferedName(code); !name.isEmpty())
        m_name = name;
}

// An empty result means the type is not offered. SetParams then keeps the old name, while
// ReadStoredRecord takes the empty one.
QString CKV_Barcode::OfferedName(int code) const {
    for (int i = 0; i < kOffered; ++i)
        if (m_offeredCodes[i] == code)
            return m_offeredNames[i];
    return {};
}

// The name must match an offered one exactly. With any other name nothing changes, not even the
// text.
void CKV_Barcode::SetParams(const char* text, const QString* name) {
    if (!name)
        return;
    for (int i = 0; i < kOffered; ++i)
        if (m_offeredNames[i] == *name)
            SetParams(text, m_offeredCodes[i]);
}

// With a transparent background the colour passed in is ignored and the earlier one kept, so it is
// there again when transparency is switched off.
void CKV_Barcode::SetColors(std::uint32_t background, std::uint32_t bars, int transparent) {
    m_transparent = transparent;
    if (transparent == 0)
        m_bgColor = background;
    m_barColor = bars;
}

void CKV_Barcode::TextColor(std::uint32_t colour, int show) {
    m_textColor = colour;
    m_showText = show;
}

int CKV_Barcode::ResolutionRow() const {
    // A stored index outside the table draws as 300 dpi.
    return m_dpiIndex >= 0 && m_dpiIndex <= 4 ? m_dpiIndex : 1;
}
int CKV_Barcode::MinModule() const {
    return kResolutions[ResolutionRow()].smallest;
}
int CKV_Barcode::MaxModule() const {
    return kResolutions[ResolutionRow()].largest;
}

// An index outside the table is ignored. A valid one puts the module choice back to automatic,
// because the same choice number would mean another width at the new resolution.
void CKV_Barcode::SetDPI(int index) {
    if (index < 0 || index > 4)
        return;
    m_dpiIndex = index;
    m_moduleChoice = MaxModule() - MinModule() + 1;
}

int CKV_Barcode::GetDPI() const {
    return kResolutions[ResolutionRow()].dpi;
}

void CKV_Barcode::GetDPIList(QStringList* list) const {
    if (!list)
        return;
    list->clear();
    for (const auto& r : kResolutions)
        list->append(QString::number(r.dpi));
}

// The position of an entry is the number SetPointsPerLine expects: at 300 dpi "( 3 )" is 0, 7 is 4
// and auto is 5. With a resolution index outside the table the list is left untouched, not
// emptied.
void CKV_Barcode::GetPointsPerLineList(QStringList* list) const {
    if (!list || m_dpiIndex < 0 || m_dpiIndex > 4)
        return;
    list->clear();
    const Resolution& r = kResolutions[m_dpiIndex];
    list->append(QStringLiteral("( %1 )").arg(r.smallest));
    for (int m = r.smallest + 1; m <= r.largest; ++m)
        list->append(QStringLiteral("  %1").arg(m));
    list->append(QStringLiteral(" auto"));
}

void CKV_Barcode::SetPointsPerLine(int choice) {
    const int span = MaxModule() - MinModule();
    if (choice > span + 2)
        return;
    // A negative choice is stored as automatic. Ean treats every value above span as automatic
    // too, so span + 2 works like span + 1.
    m_moduleChoice = choice < 0 ? span + 1 : choice;
}

// Scales the fraction a / b to n pixels and rounds: 25.25 becomes 25 and 25.5 becomes 26. A zero b
// gives an infinity or NaN and so 0. The limits are tested before the cast because converting a
// double that does not fit an int is undefined.
int CKV_Barcode::GetDiv(double a, double b, int n) {
    const double v = a / b * n + 0.51;
    if (!std::isfinite(v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int CKV_Barcode::GetEAN8CheckChar() const {
    return EanCheck(m_text, 7);
}
int CKV_Barcode::GetEAN13CheckChar() const {
    return EanCheck(m_text, 12);
}

const char* CKV_Barcode::GetEANCoding(int firstDigit) const {
    // Returns six letters from a static table, so the pointer stays valid. A digit out of range
    // uses the nearest row.
    return kEanParity[std::clamp(firstDigit, 0, 9)];
}

// Returns 0 when the code can be drawn as set, 1 for too little contrast, 2 for a wrong character
// or check digit, 3 for an empty text or wrong length, and 4 for a type with no drawing of its
// own. The first test that fails decides, so an EAN text with a letter gives 2 even if its length
// is wrong too. PaintCode does not ask this method.
int CKV_Barcode::IsCorrect() const {
    switch (m_type) {
    case BT_CODE39_FULL:
    case BT_CODE93_FULL:
    case BT_CODE128:
    case BT_CODABAR:
    case BT_EAN8_ADDON2:
    case BT_EAN8_ADDON5:
    case BT_EAN13_ADDON2:
    case BT_EAN13_ADDON5:
        return 4;
    default:
        break;
    }
    const int length = int(std::strlen(m_text));
    if (length == 0)
        return 3;
    // A transparent background is taken as white. Bars must be at least 178 grey levels darker:
    // pure red on white gives 255 - 76 = 179 and passes, pure green gives 255 - 149 = 106 and
    // fails. Light bars on a dark ground give a negative difference and fail as well.
    const int background = m_transparent == 1 ? 255 : Grey(m_bgColor);
    if (background - Grey(m_barColor) < 178)
        return 1;
    const bool digitsOnly = (m_type >= 1 && m_type <= 6) || (m_type >= 13 && m_type <= 18);
    const bool code39Set = m_type == BT_CODE39 || m_type == BT_CODE93;
    for (int i = 0; i < length; ++i) {
        const char c = m_text[i];
        if (digitsOnly && !IsDigit(c))
            return 2;
        // strchr would also find the terminator, but c cannot be zero here because i stays below
        // the length.
        if (code39Set && !IsDigit(c) && !(c >= 'A' && c <= 'Z') && !std::strchr("-. *$/+%", c))
            return 2;
    }
    if (m_type == BT_EAN8) {
        if (length != 7 && length != 8)
            return 3;
        // The loop above has already refused other characters, so the last one can be taken as a
        // digit. A text without the check digit passes, since Ean adds it.
        if (length == 8 && m_text[7] - '0' != GetEAN8CheckChar())
            return 2;
    } else if (m_type == BT_EAN13) {
        if (length != 12 && length != 13)
            return 3;
        if (length == 13 && m_text[12] - '0' != GetEAN13CheckChar())
            return 2;
    }
    return 0;
}

// The context is set just for the time of PaintCode, so outside painting the answer is false.
bool CKV_Barcode::IsPrinting() const {
    return m_dc && m_dc->isPrinter();
}

// ---------------------------------------------------------------------------------------------
// Painting

void CKV_Barcode::PaintCode(pw::Dc* dc, int x, int y, int w, int h) {
    if (!dc)
        return;
    // The drawing helpers reach the context through this member, which holds it until the end of
    // this call. The caller keeps ownership.
    m_dc = dc;
    // Both corners are converted while the caller's mapping is still in force. After the switch to
    // Text mode the same x and y would mean another place.
    const QPoint a = dc->logicalToDevice(QPoint(x, y));
    const QPoint b = dc->logicalToDevice(QPoint(x + w, y + h));
    const pw::Mapping saved = dc->mapping();
    // Everything below is drawn in device pixels.
    dc->setMapMode(pw::MapMode::Text);
    // Back to logical units of the new mapping, so that a shifted origin is taken into account.
    // Width and height come from the two corners and are negative when the caller's axes run the
    // other way.
    const QPoint la = dc->deviceToLogical(a), lb = dc->deviceToLogical(b);
    m_L = la.x();
    m_T = la.y();
    m_W = lb.x() - la.x();
    m_H = lb.y() - la.y();
    m_devDpiX = dc->dpiX();
    m_devDpiY = dc->dpiY();

    // Stays 0 for a type without a case below, so a record with an unknown type shows the crossed
    // box and not an empty area.
    int drawn = 0;
    switch (m_type) {
    case BT_CODE25_INDUSTRIAL:
    case BT_CODE25_IATA:
    case BT_CODE25_MATRIX:
    case BT_CODE25_DATALOGIC:
    case BT_CODE25_INVERT:
        drawn = Code2_5();
        break;
    case BT_CODE39:
    case BT_CODE39_FULL:
        drawn = Code39();
        break;
    case BT_CODE93:
    case BT_CODE93_FULL:
        drawn = Code93();
        break;
    case BT_CODE128:
        drawn = Code128();
        break;
    case BT_CODABAR:
        drawn = Codabar();
        break;
    case BT_EAN8:
    case BT_EAN8_ADDON2:
    case BT_EAN8_ADDON5:
    case BT_EAN13:
    case BT_EAN13_ADDON2:
    case BT_EAN13_ADDON5:
        drawn = Ean();
        break;
    default:
        break;
    }
    if (!drawn)
        SayUnprintable();
    // Has to follow SayUnprintable, which still draws in pixels and through m_dc.
    dc->setMapping(saved);
    m_dc = nullptr;
}

void CKV_Barcode::FillBox(int left, int top, int width, int height, std::uint32_t colour) {
    // Boxes may run upwards (negative height) when the rectangle was given bottom edge first.
    m_dc->fillSolidRect(pw::normalizedRect(QRect(left, top, width, height)), colour);
}

// These three values come straight from the record. The limits keep the divisions by m_narrow
// defined and the later casts to int in range: 2 * quiet / narrow is at most 2000. The finiteness
// tests shut out NaN and infinity.
bool CKV_Barcode::UsableWidths() const {
    return std::isfinite(m_narrow) && m_narrow > 0 && std::isfinite(m_ratio) && m_ratio >= 1 &&
           m_ratio <= 100 && std::isfinite(m_quiet) && m_quiet >= 0 && m_quiet / m_narrow <= 1000;
}

// Paints a finished list of elements, the quiet zones and the text. Printers use Element::modules,
// whole numbers, and other devices use Element::units, so a ratio of 2.5 stays 2.5 on the screen
// and is 2 in print. Returns 0, with nothing drawn, for unusable widths or a rectangle too narrow
// for one dot per module.
int CKV_Barcode::DrawElements(const std::vector<Element>& elements) {
    if (!UsableWidths())
        return 0;
    // With text the bars take 0.25 to 0.95 of the height, without it 0.05 to 0.95.
    const int top = m_showText ? m_T + GetDiv(0.25, 1, m_H) : m_T + GetDiv(0.05, 1, m_H);
    const int height = m_showText ? GetDiv(0.7, 1, m_H) : GetDiv(0.9, 1, m_H);
    const bool printing = IsPrinting();

    int u = 0;
    if (printing) {
        // Both quiet zones together, in modules: 2 * 3.6 / 0.3 = 24 with the default values.
        const long long quiet = static_cast<long long>(2 * m_quiet / m_narrow);
        long long modules = quiet;
        for (const Element& e : elements)
            modules += e.modules;
        // Whole dots per module, so that equal bars print equally wide. "00000000" in Code 39 has
        // 159 modules, with the quiet zones 183; on 1000 dots the unit is 5, the code takes 915
        // and starts 42 dots further in. A zero or negative width gives a unit below 1 and is
        // refused.
        const long long unit = modules > 0 ? m_W / modules : 0;
        if (unit < 1)
            return 0;
        u = int(unit);
        m_L += int((m_W - modules * unit) / 2);
        m_W = int(modules * unit);
    }
    if (m_transparent == 0)
        FillBox(m_L, m_T, m_W, m_H, m_bgColor);
    // The inverted 2 of 5 paints only its bars.
    const bool paintSpaces = m_transparent == 0 && m_type != BT_CODE25_INVERT;

    if (printing) {
        int x = m_L + u * int(m_quiet / m_narrow);
        for (const Element& e : elements) {
            const int width = u * e.modules;
            if (e.bar)
                FillBox(x, top, width, height, m_barColor);
            else if (paintSpaces)
                FillBox(x, top, width, height, m_bgColor);
            x += width;
        }
    } else {
        // The full length in the units of m_narrow, quiet zones included; positions are fractions
        // of it. For "00000000" in Code 39 it is 7.2 + 159 * 0.3 = 54.9, and on 200 pixels the
        // first edges fall at 13, 14, 17 and 19.
        double sum = 2 * m_quiet;
        for (const Element& e : elements)
            sum += e.units * m_narrow;
        double p = m_quiet;
        for (const Element& e : elements) {
            const double width = e.units * m_narrow;
            // Each element reaches to where the next one starts, so that rounding neither splits
            // nor overlaps neighbouring elements.
            const int x = m_L + GetDiv(p, sum, m_W);
            const int wx = m_L + GetDiv(p + width, sum, m_W) - x;
            if (e.bar)
                FillBox(x, top, wx, height, m_barColor);
            else if (paintSpaces)
                FillBox(x, top, wx, height, m_bgColor);
            p += width;
        }
    }
    // Comes after the bars, because its box runs from 0.05 to 0.30 of the height and the bars
    // start at 0.25. On an opaque background the box covers their upper ends.
    DrawString(m_L + GetDiv(0.1, 1, m_W), m_T + GetDiv(0.05, 1, m_H), GetDiv(0.8, 1, m_W),
               GetDiv(0.25, 1, m_H), pw::fromCp1250(QByteArrayView(m_text, qsizetype(std::strlen(m_text)))));
    return 1;
}

// Spells start, digits and stop as a string of '0' for narrow and '1' for wide, then turns it into
// elements in one of three ways. Takes at most 99 characters, and encoding ends at the first one
// that is not a digit.
int CKV_Barcode::Code2_5() {
    const int length = int(std::strlen(m_text));
    if (length * 5 >= 500)
        return 0;
    std::string digits;
    for (int i = 0; i < length && IsDigit(m_text[i]); ++i)
        digits += k2of5[m_text[i] - '0'];
    const bool matrixFamily = m_type == BT_CODE25_MATRIX || m_type == BT_CODE25_DATALOGIC;
    std::string start, stop, data;
    switch (m_type) {
    case BT_CODE25_INDUSTRIAL:
        start = "110", stop = "101", data = digits;
        break;
    case BT_CODE25_IATA:
        start = "00", stop = "10", data = digits;
        break;
    case BT_CODE25_MATRIX:
    case BT_CODE25_DATALOGIC:
        start = m_type == BT_CODE25_MATRIX ? "100000" : "0000";
        stop = m_type == BT_CODE25_MATRIX ? "10000" : "100";
        // In this family bars and spaces both carry data. The added narrow space makes six
        // elements per digit, an even number, so the next digit starts on a bar: '1' becomes
        // 100010.
        for (size_t i = 0; i < digits.size(); i += 5)
            data += digits.substr(i, 5) + "0";
        break;
    case BT_CODE25_INVERT:
        start = "0110", stop = "101", data = digits;
        break;
    default:
        return 0;
    }
    const std::string all = start + data + stop;
    // The ratio comes from the file as it stands; it is made a whole number only once it is sane.
    if (!UsableWidths())
        return 0;
    const int wide = int(m_ratio);
    std::vector<Element> elements;
    for (size_t i = 0; i < all.size(); ++i) {
        const bool isWide = all[i] == '1';
        const Element main{true, isWide ? m_ratio : 1.0, isWide ? wide : 1};
        if (matrixFamily) {
            // Even positions are bars and odd ones spaces; start, digits and stop follow each
            // other without separators.
            elements.push_back({i % 2 == 0, main.units, main.modules});
        } else if (m_type == BT_CODE25_INVERT) {
            // The digits are in the spaces here, and a narrow bar of fixed width closes each of
            // them.
            elements.push_back({false, main.units, main.modules});
            elements.push_back({true, 1.0, 1});
        } else {
            // The digits are in the bars, with narrow spaces between them. The last bar gets no
            // space after it, as the quiet zone follows.
            elements.push_back(main);
            if (i + 1 < all.size())
                elements.push_back({false, 1.0, 1});
        }
    }
    return DrawElements(elements);
}

// Joins start, characters and stop into one string in which even positions are bars. Texts over 49
// characters are refused.
int CKV_Barcode::Code39() {
    const int length = int(std::strlen(m_text));
    if (length > 49)
        return 0;
    // The pattern of '*' and a narrow gap. Nine elements and the gap make ten, so each character
    // begins at an even position, on a bar.
    std::string all = "0100101000";
    for (int i = 0; i < length; ++i) {
        all += Code39Pattern(m_text[i]);
        all += '0';
    }
    // The '*' again, without a gap, so that the code ends on a bar.
    all += "010010100";
    // The ratio comes from the file as it stands; it is made a whole number only once it is sane.
    if (!UsableWidths())
        return 0;
    const int wide = int(m_ratio);
    std::vector<Element> elements;
    for (size_t i = 0; i < all.size(); ++i) {
        const bool isWide = all[i] == '1';
        elements.push_back({i % 2 == 0, isWide ? m_ratio : 1.0, isWide ? wide : 1});
    }
    return DrawElements(elements);
}

// The tables give whole module widths, so units and modules are equal and the wide ratio plays no
// part in the bars. DrawElements still refuses the code if the ratio is out of range.
int CKV_Barcode::Code93() {
    const int length = int(std::strlen(m_text));
    if (length > 50)
        return 0;
    std::string all = "111141";
    for (int i = 0; i < length; ++i)
        all += Code93Widths(m_text[i]);
    // Seven elements where the others have six: the additional one is the closing bar.
    all += "1111411";
    std::vector<Element> elements;
    for (size_t i = 0; i < all.size(); ++i) {
        const int width = all[i] - '0';
        elements.push_back({i % 2 == 0, double(width), width});
    }
    return DrawElements(elements);
}

int CKV_Barcode::Code128() {
    return 0;
}
int CKV_Barcode::Codabar() {
    return 0;
}

// Writes the code as a string with one '0' or '1' per module, chooses a module width for a printer
// or scales to the rectangle elsewhere, then draws modules and digits. The text may come with or
// without its check digit, but a wrong one is refused.
int CKV_Barcode::Ean() {
    if (m_type == BT_EAN8_ADDON2 || m_type == BT_EAN8_ADDON5 || m_type == BT_EAN13_ADDON2 ||
        m_type == BT_EAN13_ADDON5) {
        FillBox(m_L, m_T, m_W, m_H, m_barColor);
        return 0;
    }
    const bool ean8 = m_type == BT_EAN8;
    const int dataDigits = ean8 ? 7 : 12;
    const int length = int(std::strlen(m_text));
    if (length != dataDigits && length != dataDigits + 1)
        return 0;
    for (int i = 0; i < length; ++i)
        if (!IsDigit(m_text[i]))
            return 0;
    // Quiet zone and ratio are not used for EAN, so UsableWidths would be too strict. The width
    // itself cancels out in the fractions below, but zero or NaN would send every position to 0.
    if (!(std::isfinite(m_narrow) && m_narrow > 0))
        return 0;
    const int check = EanCheck(m_text, dataDigits);
    if (length == dataDigits + 1 && m_text[dataDigits] - '0' != check)
        return 0;
    // The check digit completes the text for the drawing only.
    char text[14] = {};
    std::memcpy(text, m_text, size_t(dataDigits));
    text[dataDigits] = char('0' + check);

    std::string modules = "101";
    if (ean8) {
        for (int i = 0; i < 4; ++i)
            modules += kEanA[text[i] - '0'];
        modules += "01010";
        for (int i = 4; i < 8; ++i)
            modules += kEanC[text[i] - '0'];
    } else {
        // With 5 as the first digit the row is ABBAAB: the second digit comes from set A, the
        // third and fourth from set B.
        const char* parity = GetEANCoding(text[0] - '0');
        for (int i = 1; i < 7; ++i)
            modules += parity[i - 1] == 'A' ? kEanA[text[i] - '0'] : kEanB[text[i] - '0'];
        modules += "01010";
        for (int i = 7; i < 13; ++i)
            modules += kEanC[text[i] - '0'];
    }
    modules += "101";
    const int count = int(modules.size()); // 67 or 95
    // Tells which modules belong to the longer guard bars. The middle guard of EAN-8 is modules 31
    // to 35, with its bars at 32 and 34. Modules 63 and 91 are the last of the data, but set C
    // ends in a space there, so including them lengthens nothing.
    auto isGuard = [ean8](int i) {
        if (ean8)
            return i <= 2 || (i >= 32 && i <= 34) || (i >= 63 && i <= 66);
        return i <= 2 || (i >= 46 && i <= 48) || (i >= 91 && i <= 94);
    };

    if (m_transparent == 0) {
        FillBox(m_L, m_T, m_W, m_H, m_bgColor);
        // Leaves a fifteenth of the width free on each side: 150 becomes 130, starting 10 further
        // right. The left edge is moved first, while m_W is still the full width. A transparent
        // code uses the whole rectangle.
        m_L += m_W / 15;
        m_W -= 2 * (m_W / 15);
    }
    const bool printing = IsPrinting();
    int m = 0;
    if (printing) {
        // The whole drawn extent must fit: for EAN-13 the first digit stands left of the bars,
        // which are shifted right by 8 modules from the centred position.
        auto drawnFits = [&](int mm) {
            if (ean8)
                return count * mm <= m_W;
            const int left = (m_W - count * mm) / 2;
            return left >= 0 && left + 8 * mm + count * mm <= m_W;
        };
        // The automatic choice prefers a module that leaves some room; when none does, the
        // smallest is used as long as it fits at all.
        auto roomy = [&](int mm) { return ean8 ? count * mm < m_W : count * mm + 8 < m_W && drawnFits(mm); };
        const int smallest = MinModule(), largest = MaxModule();
        // A stored choice outside the table also counts as automatic.
        if (m_moduleChoice > largest - smallest || m_moduleChoice < 0) {
            if (m_W < 1)
                return 0;
            m = smallest;
            // Goes from the widest module down and takes the first that is roomy. For EAN-13 on
            // 400 dots at 300 dpi, 7 to 5 are too wide and 4 would end at 10 + 32 + 380 = 422, so
            // 3 is taken, which ends at 57 + 24 + 285 = 366.
            for (int mm = largest; mm >= smallest; --mm)
                if (roomy(mm)) {
                    m = mm;
                    break;
                }
        } else {
            m = smallest + m_moduleChoice;
        }
        // Also tests a fixed choice and the smallest module used as a last resort. A width that
        // does not fit is refused and not reduced.
        if (!drawnFits(m))
            return 0;
    }

    // t is the height of the digits, g the gap around them and e how far the guard bars reach into
    // the line of digits. All three stay 0 when no text is shown.
    int t = 0, g = 0, e = 0;
    int barTop, barHeight;
    if (m_showText) {
        const double a = ean8 ? 3.75 : 2.75;
        const int base = printing ? count * m : m_W;
        // The digits scale with the width of the code, not with its height. EAN-13 printed with 3
        // dots per module is 285 wide, giving t = 21, g = 3 and e = 10; the bars then start 27
        // below the top and are m_H - 30 high.
        t = std::abs(GetDiv(a, 37.29, base));
        if (m_H < 0)
            t = -t;
        // Takes its sign from t, as e does, so in a rectangle given bottom edge first all offsets
        // run upwards together.
        g = GetDiv(0.33, 2.75, t);
        e = t / 2;
        barTop = m_T + t + 2 * g;
        barHeight = m_H - (t + 2 * g) - g;
    } else {
        barTop = m_T + GetDiv(0.05, 1, m_H);
        barHeight = GetDiv(0.9, 1, m_H);
    }
    auto drawModule = [&](int i, int x, int width) {
        if (modules[size_t(i)] == '1') {
            // The digits stand above the bars, so guard bars are lengthened at the top by e and
            // keep the same lower end as the others.
            if (isGuard(i))
                FillBox(x, barTop - e, width, barHeight + e, m_barColor);
            else
                FillBox(x, barTop, width, barHeight, m_barColor);
        } else if (m_transparent == 0 && !printing) {
            FillBox(x, barTop, width, barHeight, m_bgColor);
        }
    };
    const QString digits = QString::fromLatin1(text, dataDigits + 1);
    const double n = m_narrow;
    if (printing) {
        // The EAN-13 bars move 8 modules right to make room for the first digit, which is drawn 7
        // modules wide at o2. With m_W 400 and m 3 that digit takes 57 to 78 and the bars start at
        // 81.
        const int o = ean8 ? (m_W - count * m) / 2 : (m_W - 95 * m) / 2 + 8 * m;
        for (int i = 0; i < count; ++i)
            drawModule(i, m_L + o + i * m, m);
        const int o2 = (m_W - count * m) / 2;
        const int top = m_T + 2 * g;
        if (ean8) {
            DrawString(m_L + o2 + 4 * m, top, 27 * m, t, digits.left(4));
            DrawString(m_L + o2 + 36 * m, top, 27 * m, t, digits.mid(4));
        } else {
            DrawString(m_L + o2, top, 7 * m, t, digits.left(1));
            DrawString(m_L + o2 + 13 * m, top, 43 * m, t, digits.mid(1, 6));
            DrawString(m_L + o2 + 60 * m, top, 43 * m, t, digits.mid(7));
        }
    } else if (ean8) {
        // Each module reaches to where the next one starts: a bar of several modules is never
        // split by rounding.
        for (int i = 0; i < count; ++i) {
            const int x = m_L + GetDiv(i * n, 67 * n, m_W);
            drawModule(i, x, m_L + GetDiv((i + 1) * n, 67 * n, m_W) - x);
        }
        const int top = m_T + 2 * g;
        const int l1 = m_L + GetDiv(5 * n, 67 * n, m_W), r1 = m_L + GetDiv(31 * n, 67 * n, m_W);
        const int l2 = m_L + GetDiv(37 * n, 67 * n, m_W), r2 = m_L + GetDiv(63 * n, 67 * n, m_W);
        DrawString(l1, top, r1 - l1, t, digits.left(4));
        DrawString(l2, top, r2 - l2, t, digits.mid(4));
    } else {
        // Room for the first digit at the left; without text the bars use the full width. On 400
        // pixels p is 39 and span 361, and the bars run from 35 to 396.
        const int p = m_showText ? GetDiv(0.0973, 1, m_W) : 0;
        const int span = m_W - p;
        auto moduleX = [&](int i) {
            return m_showText ? m_L + GetDiv((0.0973 * 95 + i) * n, 95 * n, span)
                              : m_L + GetDiv(i * n, 95 * n, m_W);
        };
        // The width is the distance to the next module's start, so rounding leaves no gaps between
        // modules.
        for (int i = 0; i < count; ++i)
            drawModule(i, moduleX(i), moduleX(i + 1) - moduleX(i));
        const int top = m_T + 2 * g;
        DrawString(m_L + GetDiv(0.01, 1, m_W), top, GetDiv(7.33 * n, 95 * n, span), t, digits.left(1));
        // The digit boxes start a few modules inside each half, so that their background does not
        // cover the raised guard bars at the left and in the middle.
        const int l1 = m_L + p + GetDiv(5 * n, 95 * n, span), r1 = m_L + p + GetDiv(45 * n, 95 * n, span);
        const int l2 = m_L + p + GetDiv(51 * n, 95 * n, span), r2 = m_L + p + GetDiv(91 * n, 95 * n, span);
        DrawString(l1, top, r1 - l1, t, digits.mid(1, 6));
        DrawString(l2, top, r2 - l2, t, digits.mid(7));
    }
    return 1;
}

// Writes the text into a box in the chosen colour and leaves the context's settings as they were.
// The test for an empty text also protects the divisions by count.
void CKV_Barcode::DrawString(int x, int y, int w, int h, const QString& text) {
    if (!m_showText || text.isEmpty() || !m_dc)
        return;
    if (h < 1) {
        // Turns a box that runs upwards into the same box given from its top, as a font height and
        // a clip rectangle need.
        y += h;
        h = -h;
    }
    const int count = int(text.size());
    pw::Font font;
    font.height = h;
    font.width = (w / count - 1) / 2;
    font.weight = 400;
    if (pw::Font::faceExists(QStringLiteral("OCR-B 10 Pitch BT")))
        font.face = QStringLiteral("OCR-B 10 Pitch BT");
    else if (pw::Font::faceExists(QStringLiteral("OCRB")))
        font.face = QStringLiteral("OCRB");
    else
        font.face = QStringLiteral("Arial");
    // The characters stand at an even pitch across the box.
    std::vector<int> advances(static_cast<size_t>(count));
    advances[0] = w / count;
    // Differences of running positions spread the remainder: a width of 101 for three characters
    // gives 33, 33 and 34. The product is taken in long long because i * w could overflow an int.
    for (int i = 1; i < count; ++i)
        advances[size_t(i)] = int((long long)i * w / count) - int((long long)(i - 1) * w / count);

    if (m_transparent == 0)
        FillBox(x, y, w, h, m_bgColor);
    const pw::Font oldFont = m_dc->font();
    const int oldAlign = m_dc->textAlign();
    const pw::ColorRef oldColour = m_dc->textColor();
    const pw::BackgroundMode oldMode = m_dc->backgroundMode();
    m_dc->setFont(font);
    m_dc->setTextAlign(pw::TextAlign::Left | pw::TextAlign::Baseline);
    m_dc->setTextColor(m_textColor);
    m_dc->setBackgroundMode(pw::BackgroundMode::Transparent);
    const QRect clip(x, y, w, h);
    // The baseline lies a sixth of the height above the lower edge, which leaves room for
    // descenders: with h 24 it is at y + 20.
    m_dc->drawText(QPoint(x, y + h - h / 6), text, advances, &clip);
    m_dc->setFont(oldFont);
    m_dc->setTextAlign(oldAlign);
    m_dc->setTextColor(oldColour);
    m_dc->setBackgroundMode(oldMode);
}

// Draws a framed, crossed-out box with two lines of text in place of the code. The lines go
// through DrawString, so with the text switched off just the box and the cross appear.
void CKV_Barcode::SayUnprintable() {
    if (!m_dc)
        return;
    FillBox(m_L, m_T, m_W, m_H, m_transparent == 1 ? 0xFFFFFF : m_bgColor);
    const pw::Pen oldPen = m_dc->pen();
    m_dc->setPen(pw::Pen{pw::PenStyle::Solid, 3, m_barColor});
    const QPoint tl(m_L, m_T), tr(m_L + m_W, m_T), br(m_L + m_W, m_T + m_H), bl(m_L, m_T + m_H);
    m_dc->moveTo(tl);
    m_dc->lineTo(tr);
    m_dc->lineTo(br);
    m_dc->lineTo(bl);
    m_dc->lineTo(tl);
    m_dc->drawLine(tl, br);
    m_dc->drawLine(tr, bl);
    m_dc->setPen(oldPen);
    // Written after the cross, so that on an opaque background the text boxes cover the diagonals
    // and stay readable.
    DrawString(m_L + m_W / 10, m_T + m_H / 5 + m_H / 3, 4 * m_W / 5, m_H / 3,
               QStringLiteral("<<< BARCODE >>>"));
    DrawString(m_L + m_W / 10, m_T + m_H / 10, 4 * m_W / 5, m_H / 3, QStringLiteral("NELZE ZOBRAZIT"));
}

// ---------------------------------------------------------------------------------------------
// Stored records

namespace {
using namespace kvconv::detail;
// Goes through an unsigned value and back to signed, so a negative number written by StoredRecord
// returns as it was.
std::int32_t Get32(const char* p) {
    return std::int32_t(Le32(reinterpret_cast<const unsigned char*>(p)));
}
double GetDouble(const char* p) {
    return LeDouble(reinterpret_cast<const unsigned char*>(p));
}
} // namespace

// The order and sizes here are the file format and must match the offsets in ReadStoredRecord: the
// type at 0, the rectangle at 24, the colours from 72 and the text at 92. The resolution and
// module choice are not part of it; they are in StoredRecord2.
QByteArray CKV_Barcode::StoredRecord() const {
    QByteArray a;
    a.reserve(kRecordSize);
    Put32(a, std::uint32_t(m_type));
    PutDouble(a, m_narrow);
    Put32(a, std::uint32_t(m_devDpiX));
    Put32(a, std::uint32_t(m_devDpiY));
    Put32(a, std::uint32_t(m_reserved));
    for (std::int32_t v : {m_L, m_T, m_W, m_H})
        Put32(a, std::uint32_t(v));
    PutDouble(a, m_quiet);
    PutDouble(a, m_ratio);
    for (std::int32_t v : m_spare)
        Put32(a, std::uint32_t(v));
    Put32(a, m_barColor);
    Put32(a, m_bgColor);
    Put32(a, m_textColor);
    Put32(a, std::uint32_t(m_transparent));
    Put32(a, std::uint32_t(m_showText));
    // Writes the whole buffer, zeros after the text included, so the length of the record does not
    // depend on the text.
    a.append(m_text, kTextSize);
    return a;
}

// The pointer must lead to at least 92 + kTextSize bytes, as no length is passed. Numbers are
// stored unchecked; UsableWidths and the tests in the drawing routines deal with odd ones.
void CKV_Barcode::ReadStoredRecord(const char* d) {
    m_type = Get32(d);
    m_narrow = GetDouble(d + 4);
    m_devDpiX = Get32(d + 12);
    m_devDpiY = Get32(d + 16);
    m_reserved = Get32(d + 20);
    m_L = Get32(d + 24);
    m_T = Get32(d + 28);
    m_W = Get32(d + 32);
    m_H = Get32(d + 36);
    m_quiet = GetDouble(d + 40);
    m_ratio = GetDouble(d + 48);
    // The spare values are not interpreted, just kept, so that they are written back unchanged.
    for (int i = 0; i < 4; ++i)
        m_spare[i] = Get32(d + 56 + 4 * i);
    m_barColor = std::uint32_t(Get32(d + 72));
    m_bgColor = std::uint32_t(Get32(d + 76));
    m_textColor = std::uint32_t(Get32(d + 80));
    m_transparent = Get32(d + 84);
    m_showText = Get32(d + 88);
    std::memcpy(m_text, d + 92, kTextSize);
    // A record without its terminator still reads as a text of at most 149 characters.
    m_text[kTextSize - 1] = '\0';
    m_dc = nullptr;
    // The name is not stored: it follows the stored type, so that what reads the name (the
    // settings page) sees the symbology of the record and not the one the object was made with.
    // A type that is not offered has no name.
    m_name = OfferedName(m_type);
}

QByteArray CKV_Barcode::StoredRecord2() const {
    QByteArray a;
    Put32(a, std::uint32_t(m_dpiIndex));
    Put32(a, std::uint32_t(m_moduleChoice));
    return a;
}

// Needs eight bytes. It bypasses the checks of SetDPI and SetPointsPerLine: ResolutionRow catches
// a bad index later, and Ean a bad choice.
void CKV_Barcode::ReadStoredRecord2(const char* d) {
    m_dpiIndex = Get32(d);
    m_moduleChoice = Get32(d + 4);
}

void CKV_Barcode::Serialize(pw::Archive& ar) {
    if (ar.isStoring()) {
        ar.writeBytes(StoredRecord());
        return;
    }
    // Loading takes kRecordSize bytes at once, so that constant must equal the length StoredRecord
    // builds. Otherwise whatever follows in the archive would be read from the wrong place.
    const QByteArray record = ar.readBytes(kRecordSize);
    ReadStoredRecord(record.constData());
}

// Separate from Serialize, so a caller has to make the same calls in the same order when loading
// as when storing.
void CKV_Barcode::Serialize2(pw::Archive& ar) {
    if (ar.isStoring()) {
        ar.writeBytes(StoredRecord2());
        return;
    }
    const QByteArray record = ar.readBytes(kRecord2Size);
    ReadStoredRecord2(record.constData());
}
