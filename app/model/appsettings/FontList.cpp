/*
 * Maps font families to character-set bytes and builds the face lists to choose from. Lookups in a
 * C_FontList compare faces exactly, while ListedFaces and FindListedFace ignore letter case.
 */
#include "app/model/appsettings/FontList.h"

#include "platform/Font.h"

#include <QFontDatabase>
#include <QSet>

#include <algorithm>

namespace pw::fonts {

unsigned char CharsetOfWritingSystems(const QList<int>& writingSystems) {
    // Latin wins wherever it stands in the list: Greek with Latin gives 238, not 161.
    if (writingSystems.contains(QFontDatabase::Latin))
        return EastEuropeCharset;
    struct Pair {
        QFontDatabase::WritingSystem system;
        unsigned char charset;
    };
    static const Pair pairs[] = {
        {QFontDatabase::Greek, GreekCharset},
        {QFontDatabase::Cyrillic, RussianCharset},
        {QFontDatabase::Hebrew, HebrewCharset},
        {QFontDatabase::Arabic, ArabicCharset},
        {QFontDatabase::Thai, ThaiCharset},
        {QFontDatabase::Vietnamese, VietnameseCharset},
        {QFontDatabase::SimplifiedChinese, Gb2312Charset},
        {QFontDatabase::TraditionalChinese, ChineseBig5Charset},
        {QFontDatabase::Japanese, ShiftJisCharset},
        {QFontDatabase::Korean, HangulCharset},
    };
    // The family's own order decides, not the table's: Thai before Greek gives 222.
    for (int ws : writingSystems)
        for (const Pair& p : pairs)
            if (ws == p.system)
                return p.charset;
    // Reached only when no script of the table matched, so a symbol font that also has a script
    // gets the script's set.
    if (writingSystems.contains(QFontDatabase::Symbol))
        return SymbolCharset;
    return DefaultCharset;
}

unsigned char GetFontCharset(const C_FontList& fonts, const QString& face) {
    for (const C_FontDesc& f : fonts)
        if (f.face == face)
            return f.charset;
    // The same value as AnsiCharset, so a caller cannot tell an unknown face from a Western one.
    return 0;
}

QStringList FaceNames(const C_FontList& fonts) {
    QStringList names;
    names.reserve(qsizetype(fonts.size()));
    for (const C_FontDesc& f : fonts)
        names << f.face;
    return names;
}

QStringList ListedFaces(const QStringList& installed, const QString& shownFace) {
    QStringList listed;
    QSet<QString> seen;
    const auto add = [&](const QString& face) {
        // The case-folded form is only the key; the list keeps the first spelling added, so
        // "Arial" followed by "ARIAL" leaves "Arial".
        if (!face.isEmpty() && !seen.contains(face.toCaseFolded())) {
            seen.insert(face.toCaseFolded());
            listed << face;
        }
    };
    for (const QString& face : installed)
        add(face);
    for (const QString& face : pw::Font::substitutedFaceNames())
        add(face);
    add(shownFace);
    // Sorting waits until all sources are added, because their order decides which spelling stays.
    listed.sort(Qt::CaseInsensitive);
    return listed;
}

int FindListedFace(const QStringList& listed, const QString& face) {
    if (face.isEmpty())
        return -1;
    for (qsizetype i = 0; i < listed.size(); ++i)
        if (listed[i].compare(face, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void AddFont(C_FontList& fonts, const QString& face, unsigned char charset) {
    if (face.isEmpty())
        return;
    if (std::any_of(fonts.begin(), fonts.end(), [&](const C_FontDesc& f) { return f.face == face; }))
        return;
    fonts.push_back({face, charset});
}

} // namespace pw::fonts
