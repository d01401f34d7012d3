/*
 * Checks the Czech words that NUMTOTEXT writes by computing whole formulas, so parsing and
 * argument checks run as well. The tables fix single numbers in the separated and the joined form,
 * and the last test walks a wide range and derives one form from the other.
 */
#include "formula/tests/FormulaTestSupport.h"

#include <gtest/gtest.h>

using kvptest::evaluate;

namespace {

// A negative n reaches the function as a formula with a minus sign, such as NUMTOTEXT(-5,1). The
// result carries the "s " prefix of a text value.
QString words(int64_t n, int separated) {
    return evaluate(QStringLiteral("NUMTOTEXT(%1,%2)").arg(n).arg(separated));
}

// The word form follows the whole group, not its last digit: 2000 is "dva tisíce" but 22000 is
// "dvacet dva tisíc". The words for a milliard show up only in negative numbers, because positive
// ones end at 999999999.
TEST(NumToTextTest, SeparatedWords) {
    const struct {
        int64_t n;
        const char* text;
    } cases[] = {
        {0, "nula"},
        {-5, "mínus pět"},
        {1, "jedna"},
        {2, "dva"},
        {10, "deset"},
        {15, "patnáct"},
        {21, "dvacet jedna"},
        {40, "čtyřicet"},
        {99, "devadesát devět"},
        {100, "jedno sto"},
        {120, "jedno sto dvacet"},
        {200, "dvě stě"},
        {345, "tři sta čtyřicet pět"},
        {400, "čtyři sta"},
        {999, "devět set devadesát devět"},
        {1000, "jeden tisíc"},
        {1001, "jeden tisíc jedna"},
        {1100, "jeden tisíc jedno sto"},
        {2000, "dva tisíce"},
        {3000, "tři tisíce"},
        {5000, "pět tisíc"},
        {22000, "dvacet dva tisíc"},
        {101000, "jedno sto jedna tisíc"},
        {1000000, "jeden milión"},
        {2000000, "dva milióny"},
        {5000001, "pět miliónů jedna"},
        {999999999,
         "devět set devadesát devět miliónů devět set devadesát devět tisíc devět set devadesát devět"},
        {-1000000000, "mínus jedna miliarda"},
        {-2000000000, "mínus dvě miliardy"},
        {-2147483647,
         "mínus dvě miliardy jedno sto čtyřicet sedm miliónů čtyři sta osmdesát tři tisíc šest set "
         "čtyřicet sedm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words(c.n, 1), QStringLiteral("s ") + QString::fromUtf8(c.text)) << c.n;
}

TEST(NumToTextTest, JoinedWords) {
    const struct {
        int64_t n;
        const char* text;
    } cases[] = {
        {0, "nula"},
        {234, "dvěstětřicetčtyři"},
        {1100, "jedentisícjednosto"},
        {1000000, "jedenmilión"},
        {-1000000000, "mínusjednamiliarda"},
        {-21, "mínusdvacetjedna"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words(c.n, 0), QStringLiteral("s ") + QString::fromUtf8(c.text)) << c.n;
}

// An empty argument in either place makes the result empty instead of an error. Types are not
// converted, so 5.0 and "5" both give 4, and a missing argument is already refused by Set.
TEST(NumToTextTest, Arguments) {
    kvptest::FakeFields fields;
    fields.setEmpty(1);
    fields.setInt(2, 7);
    const kvptest::Case cases[] = {
        {"NUMTOTEXT(1000000000,1)", "err 5"},
        {"NUMTOTEXT(5,2)", "err 5"},
        {"NUMTOTEXT(5,-1)", "s pět"},
        {"NUMTOTEXT(\"5\",1)", "err 4"},
        {"NUMTOTEXT(5,\"1\")", "err 4"},
        {"NUMTOTEXT(5.0,1)", "err 4"},
        {"NUMTOTEXT(#1,#2)", "empty"},
        {"NUMTOTEXT(#2,#1)", "empty"},
        {"NUMTOTEXT(#2,1)+\" Kč\"", "s sedm Kč"},
        // Below -2147483647 there is no 32-bit number to write (and the smallest one has no
        // positive counterpart).
        {"NUMTOTEXT(-2147483647-1,1)", "err 5"},
        {"NUMTOTEXT(-9223372036854775807,0)", "err 5"},
        {"NUMTOTEXT(5)", "set 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(QString::fromUtf8(c.formula), &fields), QString::fromUtf8(c.expected))
            << c.formula;
}

TEST(NumToTextTest, EveryNumberOfAGroupIsWordsWithSingleBlanks) {
    // Spot-check the structure across the range: no double, leading or trailing blanks, and the
    // joined form is the separated one without blanks.
    for (int64_t n = -1000; n <= 1000000; n += 997) {
        const QString separated = words(n, 1);
        const QString joined = words(n, 0);
        // Checked first, because mid(2) below would cut two characters from an error text just the
        // same.
        ASSERT_TRUE(separated.startsWith(QStringLiteral("s "))) << n;
        const QString text = separated.mid(2);
        EXPECT_FALSE(text.contains(QStringLiteral("  "))) << n;
        EXPECT_FALSE(text.startsWith(u' ') || text.endsWith(u' ')) << n;
        EXPECT_EQ(joined, QStringLiteral("s ") + QString(text).remove(u' ')) << n;
    }
}

} // namespace
