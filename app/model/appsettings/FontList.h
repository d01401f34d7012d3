#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// One family of the screen fonts: its face name and the character set it is drawn in, as the
// byte the form files and the Windows version use (0 Western, 2 symbol, 238 Central European...).
struct C_FontDesc {
    QString face;
    unsigned char charset = 0;
    bool operator==(const C_FontDesc&) const = default;
};

using C_FontList = std::vector<C_FontDesc>;

namespace pw::fonts {

// Character-set bytes of the families the font system can tell apart.
enum : unsigned char {
    AnsiCharset = 0,
    DefaultCharset = 1,
    SymbolCharset = 2,
    ShiftJisCharset = 128,
    HangulCharset = 129,
    Gb2312Charset = 134,
    ChineseBig5Charset = 136,
    GreekCharset = 161,
    VietnameseCharset = 163,
    HebrewCharset = 177,
    ArabicCharset = 178,
    RussianCharset = 204,
    ThaiCharset = 222,
    EastEuropeCharset = 238,
};

// The character set of a family from the writing systems it supports (QFontDatabase's numbers):
// a Latin family is drawn in the program's own Central European set, a family that is only a
// symbol font in the symbol set, others in the set of their first script; DefaultCharset when no
// script is known.
unsigned char CharsetOfWritingSystems(const QList<int>& writingSystems);

// The character set of the first entry whose face equals the face exactly (case counts); 0 when
// there is none.
unsigned char GetFontCharset(const C_FontList& fonts, const QString& face);

// The face names in list order.
QStringList FaceNames(const C_FontList& fonts);

// The entries of a font list in sorted order: the installed families, the faces of the original
// platform that drawing substitutes, and the face of the object shown, each once (letter case
// aside, the installed spelling first).
QStringList ListedFaces(const QStringList& installed, const QString& shownFace = {});

// The entry that names the face, letter case aside; -1 for an empty face or one not listed.
int FindListedFace(const QStringList& listed, const QString& face);

// Appends a family unless the list has it already (the same face, case counts).
void AddFont(C_FontList& fonts, const QString& face, unsigned char charset);

} // namespace pw::fonts
