/*
 * Turns numbers into text and back without consulting the locale, on top of std::to_chars and
 * std::from_chars. The floating-point formatters let toChars produce ASCII, which is widened to a
 * QString at the end. The parsers wrap QString or byte text in Chars, so both overloads of a
 * parser share one scanner. Integers go through scanInteger, which only collects sign and
 * magnitude, and the result type's range is applied afterwards, while parseReal rewrites the
 * number as ASCII for the conversion. No state is kept between calls.
 */
#include "platform/NumText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace pw {

namespace {

// Longest "%.*f" text of a double: 309 integer digits, sign, point and the decimals.
constexpr int kMaxPrecision = 1100;

std::string toChars(double value, std::chars_format format, int precision) {
    // The largest text is 309 integer digits, sign, point and 1100 decimals, 1411 characters
    // against a buffer of 1440, so the conversion cannot run out of room and its error code is not
    // looked at. The precision must not be negative here, as the cast to size_t would wrap.
    std::string buffer(static_cast<size_t>(precision) + 340, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    buffer.resize(static_cast<size_t>(result.ptr - buffer.data()));
    return buffer;
}

int clampPrecision(int precision) {
    // The exact decimal expansion of a double ends after at most 1074 decimals, so the upper limit
    // cuts off nothing but zeros.
    return std::clamp(precision, 0, kMaxPrecision);
}

bool isCSpace(char16_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char16_t c) {
    return c >= '0' && c <= '9';
}

// The characters of a text as UTF-16 code units, so that one scanner serves QString and bytes.
// A byte above 0x7F never counts as a digit, a sign or white space, whatever it encodes.
struct Chars {
    explicit Chars(QStringView t) : str(t), size(t.size()) {}
    explicit Chars(QByteArrayView t) : bytes(t), size(t.size()), isBytes(true) {}
    char16_t operator[](qsizetype i) const {
        return isBytes ? char16_t(static_cast<unsigned char>(bytes[i])) : str[i].unicode();
    }
    QStringView str;
    QByteArrayView bytes;
    qsizetype size = 0;
    bool isBytes = false;
};

struct IntegerScan {
    // Means nothing once huge is set, as it may then hold a wrapped sum; test huge first.
    quint64 magnitude = 0;
    bool huge = false; // the magnitude does not fit 64 bits
    bool negative = false;
    qsizetype end = 0; // 0 when there is no number
};

IntegerScan scanInteger(const Chars& text) {
    IntegerScan scan;
    qsizetype i = 0;
    while (i < text.size && isCSpace(text[i]))
        ++i;
    if (i < text.size && (text[i] == '+' || text[i] == '-')) {
        scan.negative = text[i] == '-';
        ++i;
    }
    const qsizetype digitsStart = i;
    while (i < text.size && isDigit(text[i])) {
        quint64 next = 0;
        // After an overflow the remaining digits are still stepped over, so that end covers the
        // whole number and not just the part that fitted.
        if (!scan.huge && (__builtin_mul_overflow(scan.magnitude, quint64(10), &next) ||
                           __builtin_add_overflow(next, quint64(text[i] - '0'), &scan.magnitude)))
            scan.huge = true;
        ++i;
    }
    // White space and a sign without digits do not count: "  -x" gives 0 here although i is 3.
    scan.end = i > digitsStart ? i : 0;
    if (scan.end == 0)
        scan.negative = false;
    return scan;
}

template <typename T>
T signedResult(const IntegerScan& scan, bool* overflow) {
    constexpr quint64 maxPositive = quint64(std::numeric_limits<T>::max());
    // The negative side reaches one further: for int, 2147483648 is in range after a "-" and too
    // large without it.
    const quint64 limit = scan.negative ? maxPositive + 1 : maxPositive;
    const bool over = scan.huge || scan.magnitude > limit;
    if (overflow)
        *overflow = over;
    if (over)
        return scan.negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    if (scan.negative)
        // -magnitude in two's complement; magnitude may be exactly 2^(bits-1).
        return T(0 - static_cast<std::make_unsigned_t<T>>(scan.magnitude));
    return T(scan.magnitude);
}

template <typename T>
T parseSigned(const Chars& text, qsizetype* consumed, bool* overflow) {
    const IntegerScan scan = scanInteger(text);
    if (consumed)
        *consumed = scan.end;
    return signedResult<T>(scan, overflow);
}

quint32 parseUnsigned32(const Chars& text, qsizetype* consumed, bool* overflow) {
    const IntegerScan scan = scanInteger(text);
    if (consumed)
        *consumed = scan.end;
    // Only the magnitude is tested, before the sign is applied: "-4294967295" is in range and
    // wraps to 1, while "-4294967296" saturates at 4294967295.
    const bool over = scan.huge || scan.magnitude > 0xFFFFFFFFu;
    if (overflow)
        *overflow = over;
    if (over)
        return 0xFFFFFFFFu;
    const quint32 value = quint32(scan.magnitude);
    return scan.negative ? 0u - value : value;
}

double parseReal(const Chars& text, qsizetype* consumed, bool* overflow, DecimalPoint point) {
    if (consumed)
        *consumed = 0;
    if (overflow)
        *overflow = false;

    qsizetype i = 0;
    while (i < text.size && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    auto isPoint = [&](char16_t c) { return c == '.' || (point == DecimalPoint::PointOrComma && c == ','); };

    // The number is copied as plain ASCII ("ddd.ddde-dd", no sign) for the conversion.
    std::string ascii;
    int mantissaDigits = 0;
    int firstNonZero = -1;  // position of the first non-zero mantissa digit
    int pointPosition = -1; // digits before the point
    while (i < text.size) {
        const char16_t c = text[i];
        if (isDigit(c)) {
            if (firstNonZero < 0 && c != '0')
                firstNonZero = mantissaDigits;
            ++mantissaDigits;
            ascii.push_back(char(c));
        } else if (isPoint(c) && pointPosition < 0) {
            pointPosition = mantissaDigits;
            // An accepted comma is stored as a point too, the only separator from_chars knows. A
            // second separator ends the number, so "1.2.3" reads as 1.2.
            ascii.push_back('.');
        } else {
            break;
        }
        ++i;
    }
    if (mantissaDigits == 0)
        return 0.0;
    if (pointPosition < 0)
        pointPosition = mantissaDigits;

    long long exponent = 0;
    if (i < text.size && (text[i] == 'e' || text[i] == 'E')) {
        // A look ahead with j: i moves past the "e" only once an exponent digit is found, so "1e+"
        // consumes one character.
        qsizetype j = i + 1;
        bool negativeExponent = false;
        if (j < text.size && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < text.size && isDigit(text[j])) {
            while (j < text.size && isDigit(text[j])) {
                // Saturate far beyond any double; the digits still belong to the number.
                if (exponent < 100000000)
                    exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            ascii += negativeExponent ? "e-" : "e";
            ascii += std::to_string(exponent);
            if (negativeExponent)
                exponent = -exponent;
            i = j;
        }
    }
    if (consumed)
        *consumed = i;

    // from_chars leaves value untouched when the number is out of range, so the infinity or zero
    // is chosen by hand below.
    double value = 0.0;
    const auto result =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        if (overflow)
            *overflow = true;
        // Decimal exponent of the leading digit decides between too large and too small.
        const long long leading = firstNonZero < 0 ? 0 : (pointPosition - firstNonZero - 1) + exponent;
        // "1e400" has its point position at 1 and its first non-zero digit at 0, so leading is 400
        // and the result infinite; "0.001e-400" gives 1 - 3 - 1 - 400 = -403 and becomes zero.
        value = firstNonZero >= 0 && leading > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The sign was kept out of the ASCII copy; applying it last also gives "-0" its negative zero.
    return negative ? -value : value;
}

QString padded(std::string digits, int width, bool zeroPad) {
    if (width > 0 && digits.size() < size_t(width)) {
        const size_t fill = size_t(width) - digits.size();
        if (zeroPad) {
            // Zeros go behind the sign: -5 in width 4 is "-005", with blanks "  -5".
            const size_t at = (!digits.empty() && digits[0] == '-') ? 1 : 0;
            digits.insert(at, fill, '0');
        } else {
            digits.insert(0, fill, ' ');
        }
    }
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

QString latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// "1.2300" -> "1.23", "12.000" -> "12.": the point stays.
void dropTrailingZeros(std::string& s) {
    if (s.find('.') == std::string::npos) {
        s.push_back('.');
        return;
    }
    // The point found above stops the loop, so it cannot empty the string. An exponent must be cut
    // off beforehand, as gcvt does.
    while (s.back() == '0')
        s.pop_back();
}

} // namespace

QString formatD(qint64 value, int width, bool zeroPad) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return padded(std::string(buffer, result.ptr), std::min(width, kMaxPrecision), zeroPad);
}

QString formatG(double value, int precision, bool upper) {
    if (precision < 0)
        precision = 6;
    QString text = latin1(toChars(value, std::chars_format::general, clampPrecision(precision)));
    return upper ? text.toUpper() : text;
}

QString formatF(double value, int decimals) {
    if (decimals < 0)
        decimals = 6;
    return latin1(toChars(value, std::chars_format::fixed, clampPrecision(decimals)));
}

QString gcvt(double value, int digits) {
    // An infinity or NaN has no "e" to split at and must not get a point, so it leaves before the
    // steps below.
    if (!std::isfinite(value))
        return latin1(toChars(value, std::chars_format::general, 1));
    digits = std::clamp(digits, 1, kMaxPrecision);

    // The exponent of the value rounded to `digits` digits: 99999.7 with 5 digits is 1.0000e+05
    // and takes the exponential form rather than a sixth digit.
    std::string scientific = toChars(value, std::chars_format::scientific, digits - 1);
    const size_t e = scientific.find('e');
    const int exponent = std::stoi(scientific.substr(e + 1));

    if (exponent < -1 || exponent > digits - 1) {
        std::string mantissa = scientific.substr(0, e);
        dropTrailingZeros(mantissa);
        return latin1(mantissa + scientific.substr(e));
    }
    // With 5 digits 12.3 is "1.2300e+01", exponent 1, so 5 - 1 - 1 = 3 decimals give "12.300" and
    // then "12.3". The test above keeps the exponent at digits - 1 or less, so the count is never
    // negative.
    std::string fixed = toChars(value, std::chars_format::fixed, digits - 1 - exponent);
    dropTrailingZeros(fixed);
    return latin1(fixed);
}

int parseInt(QStringView text, qsizetype* consumed, bool* overflow) {
    return parseSigned<int>(Chars(text), consumed, overflow);
}

int parseInt(QByteArrayView text, qsizetype* consumed, bool* overflow) {
    return parseSigned<int>(Chars(text), consumed, overflow);
}

qint64 parseInt64(QStringView text, qsizetype* consumed, bool* overflow) {
    // A magnitude from 2^63 to 2^64 - 1 still fits the scan and is caught by the limit in
    // signedResult, a larger one by huge.
    return parseSigned<qint64>(Chars(text), consumed, overflow);
}

qint64 parseInt64(QByteArrayView text, qsizetype* consumed, bool* overflow) {
    return parseSigned<qint64>(Chars(text), consumed, overflow);
}

quint32 parseULong(QStringView text, qsizetype* consumed, bool* overflow) {
    return parseUnsigned32(Chars(text), consumed, overflow);
}

quint32 parseULong(QByteArrayView text, qsizetype* consumed, bool* overflow) {
    return parseUnsigned32(Chars(text), consumed, overflow);
}

double parseDouble(QStringView text, qsizetype* consumed, bool* overflow, DecimalPoint point) {
    return parseReal(Chars(text), consumed, overflow, point);
}

double parseDouble(QByteArrayView text, qsizetype* consumed, bool* overflow, DecimalPoint point) {
    return parseReal(Chars(text), consumed, overflow, point);
}

} // namespace pw
