#pragma once

#include "platform/Font.h"

#include <QList>
#include <QRawFont>
#include <QString>

// Realises a logical font at a size in device pixels. Used by the device context; nobody else
// needs it.
namespace pw::detail {

// A stretched font's average character width is at most this many times its cell height.
constexpr double kMaxWidthToHeight = 4.0;

// A font at one device size. Hinting is off everywhere, so glyph advances scale linearly with the
// size and text measured on one device lays out the same on every other.
struct ScaledFont {
    QRawFont raw;         // at pixelsPerEm
    double stretch = 1.0; // horizontal glyph scale that realises Font::width
    double ascent = 0;    // device pixels
    double descent = 0;
    double leading = 0; // external leading (the face's line gap)
    double averageCharWidth = 0;
    bool underline = false;
    bool strikeOut = false;

    bool isValid() const { return raw.isValid(); }
};

// The font at a device size: heightPixels is the font's height converted to device pixels, not
// rounded (with the sign of Font::height, cell or em), widthPixels its average width in device
// pixels (0 natural; bounded by kMaxWidthToHeight).
ScaledFont scaleFont(const Font& font, double heightPixels, double widthPixels);

// Advances of the characters in device pixels (fractional). With kerning, the advance of a
// character includes the pair adjustment towards the next one. One entry per UTF-16 unit.
QList<double> characterAdvances(const ScaledFont& font, const QString& text, bool kerning);

} // namespace pw::detail
