/*
 * Converts between the request's tenths of a millimetre and the texts of the print dialog, and
 * reads its typed numbers. The functions keep no state.
 */
#include "app/shell/printing/PrintDialogRules.h"

#include "app/views/print/FormPrint.h"
#include "platform/NumText.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace printrules {

// For nX 123 and nY 50 the label is followed by one tab and "12.3 : 5.0".
QString ReferenceLine(const myPageRef& ref) {
    return ref.strPageName + QLatin1Char('\t') + pw::formatF(ref.nX / 10.0, 1) + QStringLiteral(" : ") +
           pw::formatF(ref.nY / 10.0, 1);
}

QString CoordinateText(int tenths) {
    return pw::gcvt(tenths / 10.0, 5) + QLatin1Char('0');
}

int ParseCoordinate(const QString& text) {
    const double mm =
        pw::parseDouble(QStringView(text).left(50), nullptr, nullptr, pw::DecimalPoint::PointOrComma);
    // The range is checked while the value is still a double, because casting one that does not
    // fit an int is undefined. "12,34" gives 123.4 and so 123.
    const double tenths = std::trunc(mm * 10);
    if (!std::isfinite(tenths) || tenths > INT_MAX || tenths < INT_MIN)
        return 0;
    return static_cast<int>(tenths);
}

int ParseNumber(const QString& text) {
    return pw::parseInt(QStringView(text));
}

int ClampCopies(int copies) {
    return std::clamp(copies, 1, kMaxCopies);
}

} // namespace printrules
