#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace pw {

// Number text that never depends on the process locale. Qt sets the C locale from the
// environment, so under a Czech locale printf would write "1,5" and strtod would stop at the
// point of "1.5". Every number the program writes into a file, a settings value or a text the
// user sees in the classic C formats goes through these helpers instead.
//
// The formats are those of the C runtime: the decimal separator is always ".", exponents are
// written with at least two digits ("1E+10"), infinities and NaN as "inf" / "nan" ("INF" / "NAN"
// in the upper-case forms). Rounding is exact: the decimal text is the correctly rounded value of
// the binary double, ties going to the even digit (0.125 with two decimals is "0.12").

// printf "%d" / "%ld": decimal digits, "-" before a negative value. A width pads on the left to
// at least that many characters, with blanks, or with zeros after the sign when zeroPad is set
// ("%2d" is formatD(v, 2), "%02d" is formatD(v, 2, true)).
QString formatD(qint64 value, int width = 0, bool zeroPad = false);

// printf "%.<precision>G" (upper) or "%.<precision>g": precision significant digits (0 counts as
// 1, a negative precision as the default 6), fixed notation when the decimal exponent lies in
// -4 .. precision-1, otherwise exponential; trailing zeros and a trailing point are dropped.
QString formatG(double value, int precision = 6, bool upper = true);

// printf "%.<decimals>f".
QString formatF(double value, int decimals);

// The classic "_gcvt" text of a value with at most `digits` significant digits: trailing zeros
// are dropped but the decimal point stays, so a whole number ends in "." (1 gives "1.", 12.3 gives
// "12.3", 0 gives "0."). Fixed notation when the decimal exponent of the rounded value lies in
// -1 .. digits-1, otherwise exponential with the point kept ("1.e+05", "1.5e-03"). digits is
// taken as at least 1.
QString gcvt(double value, int digits);

// Prefix parsers with the C runtime's rules: leading white space (blank, tab, line feed, vertical
// tab, form feed, carriage return) is skipped, then an optional "+" or "-", then ASCII digits;
// reading stops at the first character that does not fit. Text without a number gives 0.
// consumed receives the number of characters used, 0 when there was no number (white space and
// a lone sign are not counted then). Nothing here is locale dependent and only ASCII digits count.
//
// Overflow: a value beyond the result type saturates at its smallest or largest value (as the
// current C runtimes do for atoi, _atoi64 and strtol) and overflow is set to true; it is set to
// false otherwise.

// atoi: a 32-bit integer.
int parseInt(QStringView text, qsizetype* consumed = nullptr, bool* overflow = nullptr);
int parseInt(QByteArrayView text, qsizetype* consumed = nullptr, bool* overflow = nullptr);

// _atoi64: a 64-bit integer.
qint64 parseInt64(QStringView text, qsizetype* consumed = nullptr, bool* overflow = nullptr);
qint64 parseInt64(QByteArrayView text, qsizetype* consumed = nullptr, bool* overflow = nullptr);

// strtoul in base 10 on a 32-bit unsigned long: a leading "-" negates the value modulo 2^32, so
// "-15" reads as 4294967281 and, stored into a 32-bit int, as -15 again. A magnitude beyond
// 2^32-1 gives 4294967295 (also after a "-").
quint32 parseULong(QStringView text, qsizetype* consumed = nullptr, bool* overflow = nullptr);
quint32 parseULong(QByteArrayView text, qsizetype* consumed = nullptr, bool* overflow = nullptr);

enum class DecimalPoint {
    Point,       // the C runtime: only "." (a "," ends the number)
    PointOrComma // typed by a user: "," stands for "." as well
};

// atof / strtod: white space, sign, digits with at most one decimal point (at least one digit
// before or after it), then an optional exponent "e" or "E" with an optional sign and at least
// one digit (without a digit the "e" is not part of the number: "1e" reads as 1 with 1 character
// consumed). Hexadecimal numbers, "inf" and "nan" are not read ("0x10" is 0). The result is the
// correctly rounded double; a magnitude beyond the largest double gives an infinity of its sign
// and one below the smallest denormal gives zero of its sign, with overflow set in both cases.
double parseDouble(QStringView text, qsizetype* consumed = nullptr, bool* overflow = nullptr,
                   DecimalPoint point = DecimalPoint::Point);
double parseDouble(QByteArrayView text, qsizetype* consumed = nullptr, bool* overflow = nullptr,
                   DecimalPoint point = DecimalPoint::Point);

} // namespace pw
