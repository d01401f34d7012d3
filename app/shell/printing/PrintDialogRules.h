#pragma once

#include <QString>

struct myPageRef;

// What the print dialog decides, without its window.
namespace printrules {

constexpr int kMaxCopies = 1000;

// A list line of a reference: the page's label, then x and y in millimetres with one decimal, the
// two parts after tabs.
QString ReferenceLine(const myPageRef& ref);
// A coordinate in the X and Y boxes: tenths shown as millimetres, a whole number with ".0"
// ("12.0"), otherwise its digits and a trailing "0" ("12.30").
QString CoordinateText(int tenths);
// Typed millimetres (a comma stands for the point) as tenths, truncated toward zero; text that is
// no number, and values beyond the range of tenths, give 0.
int ParseCoordinate(const QString& text);
// A typed number as the C runtime reads it: leading digits, 0 for none.
int ParseNumber(const QString& text);
// Copies are kept within 1 to 1000.
int ClampCopies(int copies);

} // namespace printrules
