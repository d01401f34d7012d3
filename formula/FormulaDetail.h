#pragma once

// Internals shared by the engine's source files. Number text is independent of the C locale (Qt sets
// it from the environment).

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace kvp::detail {

// "%G": six significant digits, trailing zeros dropped, exponent as "E+NN".
QString formatG(double value);

// The leading decimal integer after optional blanks and a sign, 0 when there is none; saturates at
// the type's limits.
int32_t leadingInt32(QStringView text);
int64_t leadingInt64(QStringView text);

// The leading decimal real after optional blanks (digits, a point, an exponent), 0.0 when there is
// none.
double leadingReal(QStringView text);

// The clock that TODAY, TIME and the random seeding read (kvp::setClock).
QDateTime currentDateTime();

} // namespace kvp::detail
