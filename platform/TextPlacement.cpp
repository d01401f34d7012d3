/*
 * Replaces text and measures character advances. GetRefCharacterPlacement hands the shared
 * reference device to GetTextCharacterPlacement, which sets the font, lets placeInPieces cut long
 * texts and measure them through Dc::characterAdvances, then restores the font. The piece loop
 * fills widths in place, so the list has to be sized before.
 */
#include "platform/TextPlacement.h"

#include "platform/Dc.h"
#include "platform/ReferenceDevice.h"

#include <algorithm>
#include <array>
#include <limits>

namespace pw {

int ReplaceAll(QString& text, const QString& search, const QString& replacement) {
    if (search.isEmpty())
        return 0;
    // One pass over the text, so that a text with very many occurrences needs no deep recursion.
    int count = 0;
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(search, 0, Qt::CaseSensitive); at >= 0;
         at = text.indexOf(search, from, Qt::CaseSensitive)) {
        out += QStringView(text).mid(from, at - from);
        out += replacement;
        from = at + search.size();
        ++count;
    }
    if (count == 0)
        return 0;
    out += QStringView(text).mid(from);
    // text changes only here, after the last search, so the positions found stay valid and
    // replacement may even refer to text itself.
    text = out;
    return count;
}

namespace detail {

bool placeInPieces(int n, const PieceMeasure& measure, int* widths) {
    constexpr int kPiece = 512;
    constexpr int kStep = 509;
    constexpr int kContext = 3;
    bool ok = true;
    if (n < kPiece) {
        measure(0, n, widths);
    } else {
        std::array<int, kPiece> local{};
        int start = 0;
        int next = 0; // first index this piece contributes
        while (next < n) {
            const int length = std::min(kPiece, n - start);
            if (!measure(start, length, local.data())) {
                ok = false;
                break;
            }
            // For n = 1000 the first piece fills 0 to 511; the second starts at 506 with 494
            // characters and fills 509 to 999. Entries 509 to 511 are thus replaced by advances
            // that know what follows: 511 had no right neighbour at first.
            for (int i = next - start; i < length; ++i)
                widths[start + i] = local[size_t(i)];
            next += kStep;
            start = next - kContext;
        }
    }
    widths[n] = 1;
    return ok;
}

} // namespace detail

bool GetTextCharacterPlacement(Dc& dc, const Font& font, const QString& text, QList<int>& widths) {
    const Font previous = dc.font();
    dc.setFont(font);
    bool ok = false;
    const qsizetype n = text.size();
    if (n > 0 && n < qsizetype(std::numeric_limits<int>::max())) {
        if (widths.size() < n + 1)
            widths.resize(n + 1);
        ok = detail::placeInPieces(
            int(n),
            [&](int start, int count, int* advances) {
                return dc.characterAdvances(text.mid(start, count), true, advances);
            },
            widths.data());
    }
    // Nothing between setFont and here may return early, or dc would keep the font of this
    // measurement.
    dc.setFont(previous);
    return ok;
}

bool GetRefCharacterPlacement(const Font& font, const QString& text, QList<int>& widths) {
    return GetTextCharacterPlacement(ReferenceDevice::shared().dc(), font, text, widths);
}

} // namespace pw
