/*
 * Converts doubles to short text and reads numbers from the start of a text, independent of the
 * locale. The readers skip blanks, accept one sign and stop at the first character that does not
 * fit, so trailing text is ignored and a text without a leading number gives 0. They report no
 * errors, so a caller cannot tell such a text from a real zero.
 */
#include "formula/FormulaDetail.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kvp::detail {

namespace {

// ASCII digits only. QChar::isDigit also accepts digits of other scripts, for which subtracting
// u'0' would give a wrong value.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

qsizetype skipBlanks(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                               text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    return i;
}

template <typename T>
T leadingInteger(QStringView text) {
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate towards the sign so that the most negative value is reachable.
    T value = 0;
    bool saturated = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i].unicode() - u'0';
        if (saturated)
            continue;
        T next;
        // For int32_t, "-2147483648" reaches -214748364, then -2147483640, and subtracting 8 gives
        // exactly the minimum. "2147483648" overflows in the last addition and stays at
        // 2147483647.
        if (__builtin_mul_overflow(value, T(10), &next) ||
            (negative ? __builtin_sub_overflow(next, T(digit), &next)
                      : __builtin_add_overflow(next, T(digit), &next))) {
            value = negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
            saturated = true;
            continue;
        }
        value = next;
    }
    return value;
}

} // namespace

QString formatG(double value) {
    if (std::isnan(value))
        return std::signbit(value) ? QStringLiteral("-NAN") : QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    char buffer[64];
    // Six significant digits: 1234567 becomes "1.23457e+06", and the upper-casing below turns the
    // exponent mark into E.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    QString out = QString::fromLatin1(buffer, result.ptr - buffer);
    return out.toUpper();
}

int32_t leadingInt32(QStringView text) {
    return leadingInteger<int32_t>(text);
}

int64_t leadingInt64(QStringView text) {
    return leadingInteger<int64_t>(text);
}

double leadingReal(QStringView text) {
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Only the plain decimal form: digits, one point, an exponent with digits.
    qsizetype digits = 0;
    // The number starts after the sign because from_chars rejects a leading plus; the minus is
    // applied at the end.
    const qsizetype mantissa = i;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    // Moves past the exponent only when a digit follows it: "2e+" reads as 2, "1.5e3kg" as 1500.
    qsizetype end = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    const QByteArray bytes = text.mid(mantissa, end - mantissa).toLatin1();
    double value = 0.0;
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the C runtime does.
        const bool tiny = bytes.contains("e-") || bytes.contains("E-");
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

} // namespace kvp::detail
