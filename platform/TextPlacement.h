#pragma once

#include "platform/Font.h"

#include <QList>
#include <QString>

#include <functional>

namespace pw {

class Dc;

// Replaces every occurrence of search in text, from left to right and without overlaps; text
// brought in by a replacement is not searched again ('a' by 'aa' in "aba" gives "aabaa", 2).
// Case counts. Returns the number of replacements. An empty search text replaces nothing and
// answers 0.
int ReplaceAll(QString& text, const QString& search, const QString& replacement);

// The advance of every character of text in font on dc, in dc's logical units and with kerning:
// widths[0..n-1] the advances, widths[n] = 1 (widths grows to n + 1 entries when shorter).
// The font of dc is put back before returning. An empty text answers false and writes nothing;
// otherwise the answer is false only when a piece of a long text could not be measured (the
// entries written until then stay).
bool GetTextCharacterPlacement(Dc& dc, const Font& font, const QString& text, QList<int>& widths);

// The same on the program's reference device (ReferenceDevice::shared()).
bool GetRefCharacterPlacement(const Font& font, const QString& text, QList<int>& widths);

namespace detail {

// Measures count characters from start into advances; false when it cannot.
using PieceMeasure = std::function<bool(int start, int count, int* advances)>;

// The piece rule of character placement for a text of n > 0 characters: below 512 one
// measurement of the whole text (its answer is not looked at); otherwise overlapping pieces of
// at most 512 characters, each but the first starting three characters before the first one it
// contributes, so that kerning with the neighbours is right at the joins. widths needs n + 1
// entries; widths[n] becomes 1 in every case.
bool placeInPieces(int n, const PieceMeasure& measure, int* widths);

} // namespace detail

} // namespace pw
