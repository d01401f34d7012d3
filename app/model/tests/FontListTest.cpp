/*
 * Checks how a font family's writing systems are reduced to one character set, and how the list of
 * faces built from such reports is filled and asked.
 */
#include "app/model/appsettings/FontList.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

using namespace pw::fonts;

TEST(FontListTest, TheCharacterSetFollowsTheFamilysWritingSystems) {
    struct Case {
        QList<int> systems;
        unsigned char charset;
    };
    // Any is passed over, and Symbol decides only when no other script is present: with Hebrew
    // after it, the answer is Hebrew. Latin gives the East European set, and a family without a
    // usable script gets the default.
    const Case cases[] = {
        {{QFontDatabase::Any, QFontDatabase::Latin, QFontDatabase::Greek, QFontDatabase::Cyrillic},
         EastEuropeCharset},
        {{QFontDatabase::Cyrillic, QFontDatabase::Greek}, RussianCharset}, // the first script counts
        {{QFontDatabase::Symbol}, SymbolCharset},
        {{QFontDatabase::Latin, QFontDatabase::Symbol}, EastEuropeCharset},
        {{QFontDatabase::Symbol, QFontDatabase::Hebrew}, HebrewCharset},
        {{QFontDatabase::Japanese}, ShiftJisCharset},
        {{QFontDatabase::Arabic}, ArabicCharset},
        {{QFontDatabase::Any}, DefaultCharset},
        {{}, DefaultCharset},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(CharsetOfWritingSystems(c.systems)), int(c.charset)) << c.systems.size();
}

TEST(FontListTest, TheListHoldsEachFaceOnceAndIsAskedByExactName) {
    C_FontList fonts;
    AddFont(fonts, QStringLiteral("Wingdings"), SymbolCharset);
    AddFont(fonts, QStringLiteral("Arial"), EastEuropeCharset);
    AddFont(fonts, QStringLiteral("Arial"), SymbolCharset);  // a second report of the family
    AddFont(fonts, QStringLiteral("arial"), RussianCharset); // another face on Linux
    // A report without a name adds no entry.
    AddFont(fonts, QString(), SymbolCharset);
    EXPECT_EQ(FaceNames(fonts), (QStringList{"Wingdings", "Arial", "arial"}));
    // The first report wins; the later symbol set does not replace it.
    EXPECT_EQ(GetFontCharset(fonts, QStringLiteral("Arial")), EastEuropeCharset);
    EXPECT_EQ(GetFontCharset(fonts, QStringLiteral("arial")), RussianCharset);
    EXPECT_EQ(GetFontCharset(fonts, QStringLiteral("Wingdings")), SymbolCharset);
    // 0 means that the face is not listed; no match ignoring case is tried.
    EXPECT_EQ(GetFontCharset(fonts, QStringLiteral("ARIAL")), 0);
    EXPECT_EQ(GetFontCharset(fonts, QStringLiteral("Neexistuje")), 0);
}

} // namespace
