#pragma once

#include <QString>
#include <QStringList>

namespace pw {

// A logical font as the drawing code describes it: sizes are in the logical units of the device
// context the font is selected into, so the same font keeps the same logical size under every
// mapping. Faces of the original platform are substituted once (see substitutedFace).
struct Font {
    QString face;
    // > 0: character cell height (ascent + descent); < 0: character height (the em, without the
    // internal leading); 0: a default character height of 16 units.
    int height = 0;
    // Average character width; 0 keeps the face's natural width, any other value stretches the
    // glyphs horizontally until the average width is that value.
    int width = 0;
    int weight = 400; // 700 and above select the bold face
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Direction of the baseline in tenths of a degree, counter-clockwise as seen on the device.
    int escapement = 0;

    Font() = default;
    Font(const QString& faceName, int cellHeight) : face(faceName), height(cellHeight) {}

    // A font of the given size in tenths of a point on a 96 dpi screen, as the platform's point
    // fonts were made without a device context: its character height is -size * 96 / 720.
    static Font fromPointSize(int tenthsOfPoint, const QString& faceName);

    // The installed family that stands in for a face name of the original platform:
    // Arial (CE) → Liberation Sans, Times New Roman (CE) and Times → Liberation Serif,
    // Courier New → Liberation Mono, MS Sans Serif, Helv and System → the GUI font.
    // Names compare without regard to case; any other face is returned unchanged.
    static QString substitutedFace(const QString& faceName);

    // The faces of the original platform that forms name and substitutedFace stands in for by an
    // installed family (the GUI faces aside): Arial, Arial CE, Times New Roman, Times New Roman CE,
    // Times, Courier New.
    static const QStringList& substitutedFaceNames();

    // True when a font of that face (after substitution) is installed.
    static bool faceExists(const QString& faceName);

    bool operator==(const Font&) const = default;
};

} // namespace pw
