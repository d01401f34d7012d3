/*
 * Checks what a formula object tells about its built-in functions: their names in registration
 * order, the categories, the help texts and the allowed argument counts. The lookups are made by
 * name, also for names that have no help entry or are not registered. The last test feeds the name
 * list and the counts back into the parser to call each function once.
 */
#include "formula/Formula.h"

#include <gtest/gtest.h>

namespace {

TEST(FormulaCatalogueTest, FunctionsInRegistrationOrder) {
    CKV_Formula f;
    // The old entry must be gone afterwards, since the list is replaced and not appended to.
    QStringList names{QStringLiteral("stale")};
    f.GetFuncList(&names);
    ASSERT_EQ(names.size(), 74);
    EXPECT_EQ(names.first(), QStringLiteral("POW"));
    EXPECT_EQ(names.mid(24, 3), (QStringList{"NOR", "NXOR", "XOR"}));
    EXPECT_EQ(names.mid(54, 3), (QStringList{"LTRIM", "RTRIM", "TRIM"}));
    EXPECT_EQ(names.mid(72), (QStringList{"ROUNDUP", "NUMTOTEXT"}));
}

// The categories stand in the order in which the registered functions first use them: POW brings
// the first, SIN the second, PI the last.
TEST(FormulaCatalogueTest, Categories) {
    CKV_Formula f;
    QStringList categories;
    f.GetCathegoryList(&categories);
    EXPECT_EQ(categories,
              (QStringList{"Mocninové funkce", "Goniometrické funkce", "Doplňkové funkce", "Logické operace",
                           "Konverze typu", "Operace s datem", "Zpracování více prvků", "Převodní funkce",
                           "Zpracování textu", "Porovnávací operace", "Čas", "Konstanty"}));
}

TEST(FormulaCatalogueTest, InfoAndParameterCounts) {
    CKV_Formula f;
    const struct {
        const char* name;
        const char* category;
        const char* help;
        int min, max;
    } cases[] = {
        {"POW", "Mocninové funkce", "umocnění x^y", 2, 2},
        {"IF", "Zpracování více prvků",
         "[hodnota prvního parametru+1] udává, který z dalších parametrů se vrátí jako výsledek", 3, 32},
        {"AND", "Logické operace", "logický součin", 2, 32},
        {"NXOR", "Logické operace", "negace zvláštního logického součtu (not exclusive or)", 2, 2},
        {"TODAY", "Operace s datem", "datum v okamžiku výpočtu", 0, 0},
        {"TIME", "Čas", "aktuální čas v okamžiku výpočtu", 0, 0},
        {"NUMTOTEXT", "Převodní funkce",
         "převede číslo na textové vyjádření, druhý parametr určuje, zda jsou mezi slovy mezery (1) nebo ne "
         "(0)",
         2, 2},
        // No catalogue entry: the strings keep what they held.
        {"TRIM", "keep", "keep", 1, 1},
        {"ROUNDUP", "keep", "keep", 1, 1},
        // Not registered (names are matched exactly, in upper case).
        {"pow", "keep", "keep", -1, -1},
        {"ROMAN", "keep", "keep", -1, -1},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // Preset values show whether a call wrote anything. GetFuncInfo leaves both strings alone
        // when it finds no entry, whereas GetFuncParamsNum overwrites both counts with -1 for an
        // unknown name.
        QString category = QStringLiteral("keep"), help = QStringLiteral("keep");
        f.GetFuncInfo(&name, &category, &help);
        EXPECT_EQ(category, QString::fromUtf8(c.category)) << c.name;
        EXPECT_EQ(help, QString::fromUtf8(c.help)) << c.name;
        int min = 99, max = 99;
        f.GetFuncParamsNum(&name, &min, &max);
        EXPECT_EQ(min, c.min) << c.name;
        EXPECT_EQ(max, c.max) << c.name;
    }
}

TEST(FormulaCatalogueTest, EveryRegisteredFunctionIsImplemented) {
    // Calling each with its smallest argument count never reaches "not implemented".
    CKV_Formula f;
    QStringList names;
    f.GetFuncList(&names);
    for (const QString& name : names) {
        int min = 0, max = 0;
        f.GetFuncParamsNum(&name, &min, &max);
        QString text = name;
        // Functions without arguments, such as PI, are written as a bare name, because empty
        // parentheses do not parse. The others need their arguments: ABS alone passes Set but
        // fails in Compute with 7. POW becomes POW(1,1).
        if (min > 0) {
            QStringList args;
            for (int i = 0; i < min; ++i)
                args << QStringLiteral("1");
            text += u'(' + args.join(u',') + u')';
        }
        ASSERT_EQ(f.Set(text), 0) << text.toStdString();
        // The return value is not checked, as an integer 1 is the wrong type for some functions:
        // LN(1) ends with error 4, which is fine here.
        f.Compute(1);
        EXPECT_NE(f.LastError(), 8) << text.toStdString();
        EXPECT_NE(f.LastError(), 2) << text.toStdString();
    }
}

} // namespace
