/*
 * Checks the conversions between numbers and text in three ways: tables of chosen cases,
 * comparison with the C library on random input, and a round trip from double to text and back.
 * The random generators have fixed seeds, so a failing value turns up again on the next run.
 * Comparisons with printf run while a CLocale object holds the thread in the "C" locale, and
 * strtod gets that locale as an argument. The last test goes the other way and sets a locale with
 * a decimal comma, under which the same results must come out.
 */
#include "platform/NumText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// glibc's printf and strtod in an explicit "C" locale serve as the reference where the formats
// agree with ours.
class CLocale {
public:
    // Relies on c_ being declared before old_: members are initialised in that order, so
    // uselocale() gets a finished locale. It switches the calling thread alone and returns the
    // locale to put back later.
    CLocale() : c_(newlocale(LC_ALL_MASK, "C", locale_t(0))), old_(uselocale(c_)) {}
    ~CLocale() {
        // The switch back has to come first, because a locale must not be freed while a thread
        // still uses it.
        uselocale(old_);
        freelocale(c_);
    }
    // A copy would free the same locale a second time and restore the old one twice.
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;
    locale_t handle() const { return c_; }

private:
    locale_t c_;
    locale_t old_;
};

// Call inside a CLocale scope.
std::string cPrintf(const char* format, int precision, double value) {
    char buffer[2048];
    // The format must contain ".*", which takes the precision as an int argument ahead of the
    // value. The buffer has room even for the 309 digits that the largest double has before the
    // point in the fixed form.
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return buffer;
}

// The width is a minimum and counts the sign: -5 in width 4 gives "-005", with the zeros between
// sign and digit, while 123 in width 2 stays whole. The smallest qint64 is listed because its
// magnitude does not fit in a qint64, so it cannot simply be negated.
TEST(NumTextTest, FormatD) {
    struct Case {
        qint64 value;
        int width;
        bool zero;
        const char* text;
    } cases[] = {
        {0, 0, false, "0"},
        {-42, 0, false, "-42"},
        {std::numeric_limits<qint64>::min(), 0, false, "-9223372036854775808"},
        {5, 2, false, " 5"},
        {5, 2, true, "05"},
        {-5, 4, true, "-005"},
        {-5, 4, false, "  -5"},
        {123, 2, true, "123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pw::formatD(c.value, c.width, c.zero), QLatin1String(c.text)) << c.value;
}

// The exponent after rounding chooses the form: exponential below -4 or from the precision
// upwards. At six digits 999999.5 rounds to 1000000, whose exponent 6 reaches the precision, so
// the text is "1E+06". Precision 0 counts as one digit, and 2.5 is an exact tie that goes to the
// even "2". The upper flag covers the exponent letter as well as INF and NAN.
TEST(NumTextTest, FormatGMatchesThePrintfForms) {
    struct Case {
        double value;
        int precision;
        bool upper;
        const char* text;
    } cases[] = {
        {0.0, 6, true, "0"},
        {1.0, 6, true, "1"},
        {0.5, 6, true, "0.5"},
        {-2.5, 6, true, "-2.5"},
        {1.0 / 3.0, 6, true, "0.333333"},
        {123456.0, 6, true, "123456"},
        {1234567.0, 6, true, "1.23457E+06"},
        {999999.5, 6, true, "1E+06"},
        {0.0001, 6, true, "0.0001"},
        {0.00001, 6, true, "1E-05"},
        {0.00001, 6, false, "1e-05"},
        {1e100, 6, true, "1E+100"},
        {0.125, 2, true, "0.12"}, // exact tie goes to the even digit
        {0.375, 2, true, "0.38"},
        {2.5, 0, true, "2"},
        {1e15, 17, true, "1000000000000000"},
        {0.1, 17, true, "0.10000000000000001"},
        {kInf, 6, true, "INF"},
        {-kInf, 6, true, "-INF"},
        {kInf, 6, false, "inf"},
        {std::numeric_limits<double>::quiet_NaN(), 6, true, "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pw::formatG(c.value, c.precision, c.upper), QLatin1String(c.text))
            << c.value << " precision " << c.precision;
    EXPECT_EQ(pw::formatG(1234567.0), QLatin1String("1.23457E+06")) << "default is %G";
}

// Rounding works on the stored binary value. 2.675 is stored slightly below its decimal text and
// gives "2.67", whereas 0.125 and -3.25 are exact ties and go to the even digit, "0.12" and
// "-3.2". A negative value that rounds to zero keeps its sign.
TEST(NumTextTest, FormatF) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {12.0, 2, "12.00"}, {12.5, 2, "12.50"}, {0.125, 2, "0.12"},
        {1.005, 2, "1.00"}, {2.675, 2, "2.67"}, {-0.001, 2, "-0.00"},
        {0.5, 0, "0"},      {1.5, 0, "2"},      {1e20, 1, "100000000000000000000.0"},
        {-3.25, 1, "-3.2"}, {7.0, 1, "7.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pw::formatF(c.value, c.decimals), QLatin1String(c.text)) << c.value;
}

// Random doubles of every magnitude against the C library in the "C" locale.
TEST(NumTextTest, FormatGAndFAgreeWithPrintfOnRandomValues) {
    CLocale c;
    std::mt19937_64 random(1250);
    for (int i = 0; i < 20000; ++i) {
        double value;
        // Random bits copied into a double spread the exponents evenly, so tiny and huge values
        // come up as often as ordinary ones. A uniform random number in a range would hardly ever
        // be tiny.
        const quint64 bits = random();
        std::memcpy(&value, &bits, sizeof value);
        // An exponent field of all ones means infinity or NaN, about one pattern in 2048.
        if (!std::isfinite(value))
            continue;
        for (int precision : {1, 5, 6, 15, 17}) {
            ASSERT_EQ(pw::formatG(value, precision, true).toStdString(), cPrintf("%.*G", precision, value));
            ASSERT_EQ(pw::formatG(value, precision, false).toStdString(), cPrintf("%.*g", precision, value));
        }
        // Money-sized values for the fixed form.
        const double money = double(qint64(random() % 2000000001) - 1000000000) / 1000.0;
        for (int decimals : {0, 1, 2, 6})
            ASSERT_EQ(pw::formatF(money, decimals).toStdString(), cPrintf("%.*f", decimals, money));
    }
}

// Unlike %g, this form keeps the point when no decimals follow, and it turns exponential sooner
// for small values: 0.05 gives "5.e-02" while 0.5 stays fixed. At the upper end the digit count
// decides, so with five digits 12345 is "12345." and 123456 is "1.2346e+05". A count of 0 acts as
// 1.
TEST(NumTextTest, GcvtKeepsThePoint) {
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {12.0, 5, "12."},       {12.3, 5, "12.3"},        {1.0, 5, "1."},
        {0.0, 5, "0."},         {0.5, 5, "0.5"},          {-3.0, 5, "-3."},
        {-0.7, 5, "-0.7"},      {12345.0, 5, "12345."},   {123456.0, 5, "1.2346e+05"},
        {99999.7, 5, "1.e+05"}, // rounds up to six digits: exponential, not "100000."
        {0.05, 5, "5.e-02"},    {0.123456, 5, "0.12346"}, {1.23456789, 5, "1.2346"},
        {2.5, 1, "2."},         {25.0, 1, "2.e+01"},      {1234.5678, 0, "1.e+03"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pw::gcvt(c.value, c.digits), QLatin1String(c.text)) << c.value << " digits " << c.digits;

    // Tenths of a millimetre shown as millimetres with a "0" behind the gcvt text.
    EXPECT_EQ(pw::gcvt(120 / 10.0, 5) + "0", QLatin1String("12.0"));
    // The added "0" becomes the first decimal where the text ends in the point, and a second one
    // where it already has a decimal.
    EXPECT_EQ(pw::gcvt(123 / 10.0, 5) + "0", QLatin1String("12.30"));
}

// A number is optional ASCII white space, an optional sign and then digits. The consumed count
// includes the blanks and the sign, so "  -17x" gives 2 + 1 + 2 = 5, but it is 0 when no digit
// follows, whatever was skipped. On overflow the value stops at the nearest limit and the
// remaining digits are still consumed.
TEST(NumTextTest, IntegerPrefixes) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        const char16_t* text;
        int value;
        qsizetype consumed;
        bool overflow;
    } cases[] = {
        {u"42", 42, 2, false},
        {u"  -17x", -17, 5, false},
        {u"+5", 5, 2, false},
        {u"\t\n\v\f\r 7", 7, 7, false},
        {u" 12 34", 12, 3, false},
        {u"12.7", 12, 2, false},
        {u"0x1A", 0, 1, false},
        {u"007", 7, 3, false},
        {u"", 0, 0, false},
        {u"abc", 0, 0, false},
        {u"  -", 0, 0, false},
        {u"+-1", 0, 0, false},
        {u"\u00A05", 0, 0, false},      // a no-break space is no white space
        {u"\u0661\u0662", 0, 0, false}, // only ASCII digits count
        {u"2147483647", kMax, 10, false},
        {u"2147483648", kMax, 10, true},
        {u"-2147483648", kMin, 11, false},
        {u"-2147483649", kMin, 11, true},
        {u"99999999999999999999999x", kMax, 23, true},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // Both outputs start with values that the call must change, -1 and the opposite of the
        // expected flag, so an output left unwritten fails the test.
        qsizetype consumed = -1;
        bool overflow = !c.overflow;
        EXPECT_EQ(pw::parseInt(text, &consumed, &overflow), c.value) << text.toStdString();
        EXPECT_EQ(consumed, c.consumed) << text.toStdString();
        EXPECT_EQ(overflow, c.overflow) << text.toStdString();
    }
    // Bytes of a file read the same way; a byte above 0x7F is neither space nor digit.
    qsizetype consumed = -1;
    EXPECT_EQ(pw::parseInt(QByteArrayView("  -31;x"), &consumed), -31);
    EXPECT_EQ(consumed, 5);
    // The literal is split because a hex escape takes in all hex digits that follow; "\xA05" would
    // be read as one character.
    EXPECT_EQ(pw::parseInt(QByteArrayView("\xA0"
                                          "5"),
                           &consumed),
              0);
    EXPECT_EQ(consumed, 0);
}

// Checks the last value inside each limit and the first one outside. 18446744073709551616 is 2^64,
// which wraps to 0 in 64-bit arithmetic, so overflow has to be noticed while the digits are being
// added up.
TEST(NumTextTest, Int64AndUnsignedLimits) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case64 {
        const char* text;
        qint64 value;
        bool overflow;
    } cases64[] = {
        {"9223372036854775807", kMax, false},  {"9223372036854775808", kMax, true},
        {"-9223372036854775808", kMin, false}, {"-9223372036854775809", kMin, true},
        {"18446744073709551616", kMax, true},  {"-123456789012", -123456789012LL, false},
    };
    for (const Case64& c : cases64) {
        bool overflow = !c.overflow;
        EXPECT_EQ(pw::parseInt64(QString::fromLatin1(c.text), nullptr, &overflow), c.value) << c.text;
        EXPECT_EQ(overflow, c.overflow) << c.text;
        EXPECT_EQ(pw::parseInt64(QByteArrayView(c.text)), c.value) << c.text;
    }

    // A minus sign negates modulo 2^32, so "-15" becomes 4294967296 - 15 = 4294967281. If the
    // digits alone exceed 32 bits, the result is the largest value and the sign has no effect.
    struct CaseU {
        const char* text;
        quint32 value;
        bool overflow;
    } casesU[] = {
        {"-15", 4294967281u, false},
        {"4294967295", 4294967295u, false},
        {"4294967296", 4294967295u, true},
        {"-4294967296", 4294967295u, true},
        {"12abc", 12u, false},
        {"", 0u, false},
        {"-0", 0u, false},
    };
    for (const CaseU& c : casesU) {
        bool overflow = !c.overflow;
        EXPECT_EQ(pw::parseULong(QString::fromLatin1(c.text), nullptr, &overflow), c.value) << c.text;
        EXPECT_EQ(overflow, c.overflow) << c.text;
    }
    EXPECT_EQ(qint32(pw::parseULong(QStringLiteral("-15"))), -15);
}

// An exponent counts only if it has a digit, so "1e+" is read as 1 with one character consumed.
// Hexadecimal, "inf" and "nan" are not recognised, though strtod accepts them.
TEST(NumTextTest, DoublePrefixes) {
    struct Case {
        const char* text;
        double value;
        qsizetype consumed;
        // Also set when a text that is not zero becomes zero: "0.000001e-318" is 1e-324, less than
        // half the smallest double. "0e999999999999" is a true zero and leaves it false.
        bool overflow;
        pw::DecimalPoint point;
    } cases[] = {
        {"1.5", 1.5, 3, false, pw::DecimalPoint::Point},
        {"  -2.25e2xyz", -225.0, 9, false, pw::DecimalPoint::Point},
        {"  +3", 3.0, 4, false, pw::DecimalPoint::Point},
        {".5", 0.5, 2, false, pw::DecimalPoint::Point},
        {"5.", 5.0, 2, false, pw::DecimalPoint::Point},
        {"1.2.3", 1.2, 3, false, pw::DecimalPoint::Point},
        {"1E-2", 0.01, 4, false, pw::DecimalPoint::Point},
        {"1e", 1.0, 1, false, pw::DecimalPoint::Point},
        {"1e+", 1.0, 1, false, pw::DecimalPoint::Point},
        {"1e+x", 1.0, 1, false, pw::DecimalPoint::Point},
        {"7,5", 7.0, 1, false, pw::DecimalPoint::Point},
        {"7,5", 7.5, 3, false, pw::DecimalPoint::PointOrComma},
        {"7.5", 7.5, 3, false, pw::DecimalPoint::PointOrComma},
        {"0x10", 0.0, 1, false, pw::DecimalPoint::Point},
        {"inf", 0.0, 0, false, pw::DecimalPoint::Point},
        {"nan", 0.0, 0, false, pw::DecimalPoint::Point},
        {".", 0.0, 0, false, pw::DecimalPoint::Point},
        {"-.e5", 0.0, 0, false, pw::DecimalPoint::Point},
        {"", 0.0, 0, false, pw::DecimalPoint::Point},
        {"0.1", 0.1, 3, false, pw::DecimalPoint::Point},
        {"123456789012345678901234567890", 1.2345678901234568e29, 30, false, pw::DecimalPoint::Point},
        {"4.9e-324", std::numeric_limits<double>::denorm_min(), 8, false, pw::DecimalPoint::Point},
        {"0e999999999999", 0.0, 14, false, pw::DecimalPoint::Point},
        {"1e400", kInf, 5, true, pw::DecimalPoint::Point},
        {"-1e400", -kInf, 6, true, pw::DecimalPoint::Point},
        {"1e-400", 0.0, 6, true, pw::DecimalPoint::Point},
        {"0.000001e-318", 0.0, 13, true, pw::DecimalPoint::Point},
        {"1000000e303", kInf, 11, true, pw::DecimalPoint::Point},
    };
    for (const Case& c : cases) {
        qsizetype consumed = -1;
        bool overflow = !c.overflow;
        const double value = pw::parseDouble(QString::fromLatin1(c.text), &consumed, &overflow, c.point);
        // The comparison is exact, but it takes -0.0 and 0.0 as equal; the signbit checks after
        // the loop cover the sign of zero.
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
        EXPECT_EQ(overflow, c.overflow) << c.text;
        EXPECT_EQ(pw::parseDouble(QByteArrayView(c.text), nullptr, nullptr, c.point), c.value) << c.text;
    }
    EXPECT_TRUE(std::signbit(pw::parseDouble(QStringLiteral("-1e-400"))));
    EXPECT_TRUE(std::signbit(pw::parseDouble(QStringLiteral("-0"))));
}

// Random decimal texts against strtod in the "C" locale: same value, same length read.
TEST(NumTextTest, ParseDoubleAgreesWithStrtod) {
    std::mt19937 random(1250);
    // Forty of the 47 characters are digits, so many texts hold a number, while the rest produce
    // broken signs, points and exponents. Adding "x" or the letters of "inf" and "nan" would make
    // the results differ, since strtod reads those forms.
    const char alphabet[] = "0123456789012345678901234567890123456789..eE+- ";
    CLocale c;
    for (int i = 0; i < 50000; ++i) {
        std::string text;
        const int length = 1 + int(random() % 24);
        for (int k = 0; k < length; ++k)
            text.push_back(alphabet[random() % (sizeof alphabet - 1)]);
        char* end = nullptr;
        const double expected = strtod_l(text.c_str(), &end, c.handle());
        qsizetype consumed = -1;
        const double ours = pw::parseDouble(QByteArrayView(text.c_str()), &consumed);
        ASSERT_EQ(ours, expected) << text;
        // strtod sets end to the start of the text when it finds no number, which matches a
        // consumed count of 0.
        ASSERT_EQ(consumed, end - text.c_str()) << text;
    }
}

// Seventeen significant digits are enough to tell any two doubles apart, so equality must be
// exact. Infinities and NaN are left out because parseDouble does not read their texts.
TEST(NumTextTest, FormattedValuesReadBackExactly) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double value;
        const quint64 bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        ASSERT_EQ(pw::parseDouble(pw::formatG(value, 17)), value) << bits;
    }
}

TEST(NumTextTest, CzechLocaleChangesNothing) {
    // The name must be copied now, since the next setlocale() call may overwrite the string
    // returned here.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "cs_CZ.UTF-8"), nullptr) << "the Czech locale is not installed";
    // Makes sure the locale really uses a comma; with a point the checks below would prove
    // nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    EXPECT_EQ(pw::formatG(1.5), QLatin1String("1.5"));
    EXPECT_EQ(pw::formatG(1234567.0), QLatin1String("1.23457E+06"));
    EXPECT_EQ(pw::formatF(1234.5, 2), QLatin1String("1234.50"));
    EXPECT_EQ(pw::gcvt(12.3, 5), QLatin1String("12.3"));
    EXPECT_EQ(pw::formatD(-1234567), QLatin1String("-1234567"));
    qsizetype consumed = 0;
    EXPECT_EQ(pw::parseDouble(QStringLiteral("1.5"), &consumed), 1.5);
    EXPECT_EQ(consumed, 3);
    // The comma ends the number even where the locale writes it as the decimal sign. Reading it as
    // one takes DecimalPoint::PointOrComma.
    EXPECT_EQ(pw::parseDouble(QStringLiteral("1,5"), &consumed), 1.0);
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(pw::parseInt64(QStringLiteral(" -12")), -12);

    // The locale belongs to the whole process, so later tests would otherwise run under the Czech
    // one.
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
