/*
 * Checks the built-in functions of the formula language by evaluating short formula texts and
 * comparing each outcome with an expected string. The prefix of that string names the result type
 * (i, r, l, s or d), while "empty" and "err" with a number stand for no value and for failure.
 * Tables whose formulas refer to fields as #1, #2 and so on pass a FakeFields object, filled
 * beforehand, to expectAll. Tests that depend on time or random numbers replace the shared clock
 * or seed first, and put the clock back to null when they finish.
 */
#include "formula/tests/FormulaTestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

using kvptest::Case;
using kvptest::evaluate;
using kvptest::expectAll;

namespace {

TEST(FormulaFunctionsTest, Trigonometry) {
    // Integers are not promoted for SIN or ATN2, so SIN(1) fails with err 4, yet DG2RAD(180) takes
    // one. ATN2(1.0,0.0) is half of pi, while ACTN2 gives 0 for the same pair, as an arctangent
    // with its arguments swapped would.
    expectAll({
        {"SIN(1)", "err 4"},
        {"COS(0.0)", "r 1"},
        {"TAN(0.0)", "r 0"},
        {"COTAN(1.0)", "r 0.642092615934331"},
        {"ASIN(1.0)", "r 1.5707963267949"},
        {"ASIN(1.5)", "err 5"},
        {"ACOS(-1.1)", "err 5"},
        {"ACOS(1.0)", "r 0"},
        {"ATN(1.0)", "r 0.785398163397448"},
        {"ATN2(1.0,0.0)", "r 1.5707963267949"},
        {"ACTN2(1.0,0.0)", "r 0"},
        {"ACTN(1.0)", "r 0.785398163397448"},
        {"COSH(0.0)", "r 1"},
        {"TANH(0.0)", "r 0"},
        {"ATN2(1,1.0)", "err 4"},
        {"DG2RAD(180)", "r 3.14159265358979"},
        {"RAD2DG(PI)", "r 180"},
        {"DG2RAD(\"x\")", "err 4"},
    });
}

TEST(FormulaFunctionsTest, PowersAndLogarithms) {
    // An integer POW stays an integer while the result fits 64 bits: 2^63 is err 5, but (-2)^63 is
    // exactly the lowest value and passes. A negative exponent turns the result real, as in
    // POW(2,-1). SQRE does not check for overflow: 4294967296 squared is 2^64, which wraps to 0.
    // The exponent -9223372036854775807-1 has no positive counterpart in 64 bits, so an
    // implementation can't simply negate it.
    expectAll({
        {"LN(0.0)", "err 5"},
        {"LN(1.0)", "r 0"},
        {"LOG10(1000.0)", "r 3"},
        {"LOG10(-1.0)", "err 5"},
        {"EXP(0.0)", "r 1"},
        {"EXP(1)", "err 4"},
        {"SQRT(-1)", "err 5"},
        {"SQRT(16)", "r 4"},
        {"SQRT(2.25)", "r 1.5"},
        {"SQRE(-3)", "i 9"},
        {"SQRE(1.5)", "r 2.25"},
        {"SQRE(4294967296)", "i 0"},
        {"POW(2,10)", "i 1024"},
        {"POW(2,62)", "i 4611686018427387904"},
        {"POW(2,63)", "err 5"},
        {"POW(-2,63)", "i -9223372036854775808"},
        {"POW(2,-1)", "r 0.5"},
        {"POW(0,-1)", "err 5"},
        {"POW(0,5)", "i 0"},
        {"POW(0,0)", "i 1"},
        {"POW(-8.0,1.0/3.0)", "err 5"},
        {"POW(8,1.0/3.0)", "r 2"},
        {"POW(2.0,3)", "r 8"},
        {"POW(2.0,-2)", "r 0.25"},
        {"POW(0.0,-2)", "err 5"},
        {"POW(2.5,0)", "r 1"},
        // Exponents far beyond what a loop could step through.
        {"POW(1,9223372036854775807)", "i 1"},
        {"POW(-1,9223372036854775807)", "i -1"},
        {"POW(-1,-9223372036854775807)", "r -1"},
        {"POW(3,-9223372036854775807)", "r 0"},
        {"POW(0.5,9223372036854775807)", "r 0"},
        {"POW(-1.0,9223372036854775806)", "r 1"},
        {"POW(0.9999999,100000000000)", "r 0"},
        {"POW(2.0,-9223372036854775807-1)", "r 0"},
        {"POW(0.5,-9223372036854775807-1)", "err 5"},
        {"POW(\"a\",2)", "err 4"},
        {"POLY(2,3)", "i 11"},
        {"POLY(2.0,3)", "r 11"},
        {"POLY(1,\"a\")", "err 4"},
        {"POLY(ANO,1)", "err 4"},
    });
}

TEST(FormulaFunctionsTest, RoundingAndSign) {
    // TRUNC depends on the type: integers cut toward zero, so TRUNC(-7,2) is -6, while reals go
    // down to the next multiple, so -7.0 gives -8. ROUND adds half a step and then cuts toward
    // zero: -2.6 becomes -2.1 and then -2, not -3. ROUNDUP moves away from zero but drops a small
    // fraction, so 2.05 stays 2 while 2.3 becomes 3. MOD takes the sign of the dividend. Dividing
    // the lowest integer by -1 overflows in C++, so TRUNC and MOD need to handle that pair
    // separately. FACTORL is an integer up to 20 and real from 21 to 170.
    expectAll({
        {"SGN(-5)", "i -1"},
        {"SGN(0)", "i 0"},
        {"SGN(2.5)", "r 1"},
        {"ABS(-5)", "i 5"},
        {"ABS(-9223372036854775807-1)", "err 5"},
        {"ABS(-2.5)", "r 2.5"},
        {"TRUNC(-7,2)", "i -6"},
        {"TRUNC(-7.0,2)", "r -8"},
        {"TRUNC(7.0,-2)", "r 6"},
        {"TRUNC(7,0)", "err 5"},
        {"TRUNC(7.0,0.00000000001)", "err 5"},
        {"TRUNC(-9223372036854775807-1,-1)", "i -9223372036854775808"},
        {"MOD(-7,2)", "i -1"},
        {"MOD(7,-2)", "i 1"},
        {"MOD(7,0)", "err 5"},
        {"MOD(-9223372036854775807-1,-1)", "i 0"},
        {"MOD(7.0,2)", "err 4"},
        {"ROUND(2.5,1.0)", "r 3"},
        {"ROUND(-2.6,1.0)", "r -2"},
        {"ROUND(2.5,1)", "err 4"},
        {"ROUND(1234.0,100.0)", "r 1200"},
        {"ROUND(1250.0,100.0)", "r 1300"},
        {"ROUND(2.0,0.0)", "err 5"},
        {"ROUND(1E20,1.0)", "err 5"},
        {"ROUNDUP(0.05)", "i 0"},
        {"ROUNDUP(0.5)", "i 1"},
        {"ROUNDUP(-0.5)", "i -1"},
        {"ROUNDUP(2.3)", "i 3"},
        {"ROUNDUP(2.05)", "i 2"},
        {"ROUNDUP(-2.3)", "i -3"},
        {"ROUNDUP(0.0)", "i 0"},
        {"ROUNDUP(3)", "err 4"},
        {"ROUNDUP(1E12)", "err 5"},
        {"FACTORL(0)", "err 5"},
        {"FACTORL(1)", "i 1"},
        {"FACTORL(20)", "i 2432902008176640000"},
        {"FACTORL(21)", "r 5.10909421717094e+19"},
        {"FACTORL(170)", "r 7.25741561530799e+306"},
        {"FACTORL(171)", "err 5"},
        {"FACTORL(2.0)", "err 4"},
    });
}

TEST(FormulaFunctionsTest, Logic) {
    kvptest::FakeFields fields;
    fields.setEmpty(1);
    fields.setInt(2, 1);
    // Empty arguments are skipped, so AND(#1,ANO,LOGIC(#2)) is decided by the other two; only when
    // all are empty is the result empty. An integer doesn't count as a logical value: #2 holds 1
    // and makes NAND fail until LOGIC converts it.
    expectAll(
        {
            {"AND(ANO,ANO,NE)", "l 0"}, {"AND(ANO,ANO)", "l 1"},  {"OR(NE,NE,ANO)", "l 1"},
            {"NAND(ANO,ANO)", "l 0"},   {"NOR(NE,NE)", "l 1"},    {"AND(#1,ANO,LOGIC(#2))", "l 1"},
            {"AND(#1,#1)", "empty"},    {"NAND(#1,#2)", "err 4"}, {"AND(1,ANO)", "err 4"},
            {"XOR(ANO,NE)", "l 1"},     {"XOR(ANO,ANO)", "l 0"},  {"NXOR(ANO,ANO)", "l 1"},
            {"XOR(1,ANO)", "err 4"},    {"NOT(NE)", "l 1"},       {"NOT(0)", "err 4"},
            {"ISODD(-3)", "l 1"},       {"ISODD(4)", "l 0"},      {"ISEVEN(4)", "l 1"},
            {"ISEVEN(4.0)", "err 4"},
        },
        &fields);
}

TEST(FormulaFunctionsTest, Conversions) {
    // Text is read up to the first character that can't belong to the number: " 12abc" gives 12,
    // "1,5" gives 1 because the comma ends it, and text without a number gives 0. INT on text
    // stops at the 32-bit maximum although integer results are 64-bit. STRING keeps six
    // significant digits of a real, so 1234567.0 becomes 1.23457E+06.
    expectAll({
        {"LOGIC(5)", "l 1"},
        {"LOGIC(0)", "l 0"},
        {"LOGIC(\"\")", "l 0"},
        {"LOGIC(\"x\")", "l 1"},
        {"LOGIC(1.0)", "err 4"},
        {"LOGIC(1.1.2000)", "err 4"},
        {"STRING(-42)", "s -42"},
        {"STRING(0.5)", "s 0.5"},
        {"STRING(1234567.0)", "s 1.23457E+06"},
        {"STRING(0.0001)", "s 0.0001"},
        {"STRING(ANO)", "s Ano"},
        {"STRING(NE)", "s Ne"},
        {"STRING(1.2.2003)", "s 1.2.2003"},
        {"STRING(\"x\")", "s x"},
        {"INT(-2.9)", "i -2"},
        {"INT(1E19)", "err 5"},
        {"INT(1.0/0.0)", "err 5"},
        {"INT(0.0/0.0)", "err 5"},
        {"INT(\" 12abc\")", "i 12"},
        {"INT(\"99999999999\")", "i 2147483647"},
        {"INT(\"abc\")", "i 0"},
        {"INT(ANO)", "i 1"},
        {"INT(1.1.2000)", "err 4"},
        {"REAL(3)", "r 3"},
        {"REAL(\"2.5e1x\")", "r 25"},
        {"REAL(\"1,5\")", "r 1"},
        {"REAL(\"x\")", "r 0"},
        {"REAL(NE)", "r 0"},
        {"REAL(1.1.2000)", "err 4"},
    });
}

TEST(FormulaFunctionsTest, Dates) {
    // Every fourth year counts as a leap year here, 1900 included, and DATE and MONTHDAYS must
    // agree on that. The year 4294969296 is 2^32 + 2000: cut to 32 bits it would pass as 2000, so
    // the range has to be checked on the full value.
    expectAll({
        {"DATE(29,2,2000)", "d 29.2.2000"},
        {"DATE(29,2,1900)", "d 29.2.1900"},
        {"DATE(29,2,2001)", "err 5"},
        {"DATE(32,1,2000)", "err 5"},
        {"DATE(1,13,2000)", "err 5"},
        {"DATE(1,1,10001)", "err 5"},
        {"DATE(1,1,-10000)", "d 1.1.-10000"},
        {"DATE(1,1,4294969296)", "err 5"},
        {"DATE(1.0,1,2000)", "err 4"},
        {"DAY(24.12.2003)", "i 24"},
        {"MONTH(24.12.2003)", "i 12"},
        {"YEAR(24.12.2003)", "i 2003"},
        {"YEAR(2003)", "err 4"},
        {"MONTHDAYS(2,1900)", "i 29"},
        {"MONTHDAYS(2,2001)", "i 28"},
        {"MONTHDAYS(2,-4)", "i 29"},
        {"MONTHDAYS(4,2001)", "i 30"},
        {"MONTHDAYS(13,2000)", "err 5"},
        {"MONTHDAYS(0,2000)", "err 5"},
        {"DATE(1,1,2000)+MONTHDAYS(1,2000)", "d 1.2.2000"},
    });
}

// A plain function, because setClock takes its address. The one-digit hour, minute and second make
// the padding of TIME visible.
QDateTime fixedClock() {
    return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3));
}

TEST(FormulaFunctionsTest, ClockFunctions) {
    kvp::setClock(&fixedClock);
    // TIME pads the hour with a space but minutes and seconds with a zero. The difference of two
    // dates is a count of days: from 1.1. to 7.3.2026 it is 31 + 28 + 6 = 65.
    expectAll({
        {"TODAY", "d 7.3.2026"},
        {"TIME", "s  9:05:03"},
        {"TODAY-1.1.2026", "i 65"},
        {"TYPE(TIME)", "s řetězec znaků"},
    });
    // The clock is shared, so tests running later in the same process would otherwise still see
    // the fixed time.
    kvp::setClock(nullptr);
}

TEST(FormulaFunctionsTest, SeveralArguments) {
    kvptest::FakeFields fields;
    fields.setEmpty(1);
    fields.setEmpty(2);
    fields.setInt(3, 7);
    fields.setReal(4, 0.5);
    // Empty fields are left out of both the total and the count: AVERAGE(#1,#3,#4) is (7 + 0.5) /
    // 2 = 3.75. Integer overflow differs by function, since SUM wraps to the lowest value and MUL
    // reports err 5. IF picks its second argument for 0 and its third for 1, the reverse of the
    // usual order, and refuses a logical selector, hence the INT around EQ. The selector
    // 4294967296 is refused although its low 32 bits are 0.
    expectAll(
        {
            {"SUM(#1,#2)", "empty"},
            {"SUM(#1,#3)", "i 7"},
            {"SUM(1,2,3)", "i 6"},
            {"SUM(1,2.5)", "r 3.5"},
            {"SUM(9223372036854775807,1)", "i -9223372036854775808"},
            {"SUM(1,\"a\")", "err 4"},
            {"SUM(1,1.1.2000)", "err 4"},
            {"SUM(1.1.2000,1)", "err 4"},
            {"SUM(ANO,NE)", "err 4"},
            {"MUL(2,3,4)", "i 24"},
            {"MUL(#1,#3,2)", "i 14"},
            {"MUL(2,#4)", "r 1"},
            {"MUL(4294967296,4294967296)", "err 5"},
            {"MUL(2,\"a\")", "err 4"},
            {"AVERAGE(1,2)", "r 1.5"},
            {"AVERAGE(#1,#3,#4)", "r 3.75"},
            {"AVERAGE(#1,#2)", "empty"},
            {"AVERAGE(1,\"a\")", "err 4"},
            {"IF(0,\"a\",\"b\")", "s a"},
            {"IF(1,\"a\",\"b\")", "s b"},
            {"IF(2,\"a\",\"b\")", "err 4"},
            {"IF(-1,\"a\",\"b\")", "err 4"},
            {"IF(4294967296,\"a\",\"b\")", "err 4"},
            {"IF(YES,\"a\",\"b\")", "err 5"},
            {"IF(#1,\"a\",\"b\")", "empty"},
            {"IF(0,1,1/0)", "i 1"},
            {"IF(0,1,SQRT(-1))", "err 5"}, // every argument is computed first
            {"IF(EQ(#3,7),#4,2)", "err 5"},
            {"IF(INT(EQ(#3,7)),2,#4)", "r 0.5"},
        },
        &fields);
}

TEST(FormulaFunctionsTest, Texts) {
    // Positions start at 1 and lengths count characters, not bytes. STRCUT must fit entirely:
    // start 4 with length 3 ends on the last letter of "abcdef", start 5 is err 5. With two values
    // of 2147483647 a 32-bit sum would wrap to a negative number and slip past an end check.
    // Asking for too many characters gives err 5 from STRLEFT but err 4 from STRRIGHT, and STRCHAR
    // on an empty text returns empty text whatever the position shown. STR2UP leaves ß and µ
    // alone, unlike full Unicode uppercasing.
    expectAll({
        {"STRLEN(\"abc\")", "i 3"},
        {"STRLEN(\"čšř\")", "i 3"},
        {"STRLEN(3)", "err 4"},
        {"STRCUT(\"abcdef\",2,3)", "s bcd"},
        {"STRCUT(\"abcdef\",4,3)", "s def"},
        {"STRCUT(\"abcdef\",5,3)", "err 5"},
        {"STRCUT(\"abcdef\",0,1)", "err 5"},
        {"STRCUT(\"abcdef\",1,0)", "err 5"},
        {"STRCUT(\"abcdef\",4294967298,1)", "s b"}, // positions come from the low 32 bits
        {"STRCUT(\"abcdef\",2147483647,2147483647)", "err 5"},
        {"STRCHAR(\"abc\",2)", "s b"},
        {"STRCHAR(\"\",5)", "s "},
        {"STRCHAR(\"abc\",4)", "err 5"},
        {"STRCHAR(\"abc\",0)", "err 5"},
        {"STRLEFT(\"abc\",2)", "s ab"},
        {"STRLEFT(\"abc\",4)", "err 5"},
        {"STRLEFT(\"abc\",0)", "err 5"},
        {"STRLEFT(\"abc\",1.0)", "err 4"},
        {"STRLEFT(1,1)", "err 4"},
        {"STRRIGHT(\"abc\",2)", "s bc"},
        {"STRRIGHT(\"abc\",4)", "err 4"},
        {"STRRIGHT(\"abc\",0)", "err 5"},
        {"STRRIGHT(\"abc\",-1)", "err 5"},
        {"STR2UP(\"žluťoučký kůň ß µ\")", "s ŽLUŤOUČKÝ KŮŇ ß µ"},
        {"STR2LO(\"ŽLUŤOUČKÝ KŮŇ\")", "s žluťoučký kůň"},
        {"STR2UP(\"\")", "s "},
        {"CAPITAL(\"čESKÝ kRUMLOV\")", "s Český krumlov"},
        {"CAPITAL(\"\")", "s "},
        {"TRIM(\"  a b  \")", "s a b"},
        {"LTRIM(\"  a b  \")", "s a b  "},
        {"RTRIM(\"  a b  \")", "s   a b"},
        {"TRIM(\"   \")", "s "},
        {"TRIM(1)", "err 4"},
        {"STRVALID(\"x\",1)", "l 1"},
        {"STRVALID(\"\",\"y\")", "l 0"},
        {"STRVALID(2,1)", "err 4"},
    });
}

TEST(FormulaFunctionsTest, Comparisons) {
    kvptest::FakeFields fields;
    fields.setEmpty(1);
    // Both sides need the same type, so EQ(1,1.0) is err 4 rather than true. 0.0/0.0 yields a
    // value that isn't equal even to itself. In Unicode š (U+0161) comes after á (U+00E1), so
    // comparing QString code units directly would break the š and á cases.
    expectAll(
        {
            {"LESS(1.1.2001,2.1.2001)", "l 1"},
            {"GRTR(2.1.2001,1.1.2001)", "l 1"},
            {"LESSEQ(1.1.2001,1.1.2001)", "l 1"},
            {"GRTREQ(1.1.2000,1.1.2001)", "l 0"},
            {"EQ(1,1)", "l 1"},
            {"EQ(1,1.0)", "err 4"},
            {"LESS(1.5,2.5)", "l 1"},
            {"EQ(0.0/0.0,0.0/0.0)", "l 0"},
            {"LESSEQ(0.0/0.0,1.0)", "l 0"},
            {"EQ(ANO,ANO)", "l 1"},
            {"EQ(ANO,NE)", "l 0"},
            {"LESS(ANO,NE)", "err 4"},
            {"EQ(#1,1)", "empty"},
            {"LESS(\"abc\",\"abd\")", "l 1"},
            {"LESS(\"ab\",\"abc\")", "l 1"},
            {"LESS(\"B\",\"a\")", "l 1"},
            // Windows-1250 order: Č (0xC8) after Z, š (0x9A) before á (0xE1).
            {"LESS(\"Z\",\"Č\")", "l 1"},
            {"LESS(\"š\",\"á\")", "l 1"},
            {"GRTR(\"á\",\"š\")", "l 1"},
            {"EQ(\"a\",\"A\")", "l 0"},
        },
        &fields);
}

TEST(FormulaFunctionsTest, TypeNames) {
    kvptest::FakeFields fields;
    fields.setEmpty(1);
    // A non-empty field keeps the whole formula from being empty, which lets the type name of #1
    // show up in the joined text.
    fields.setText(2, QStringLiteral("!"));
    expectAll(
        {
            {"TYPE(#1)", "empty"}, // a formula whose every field is empty is empty
            {"TYPE(#1)+#2", "s prázdný typ!"},
            {"TYPE(1)", "s celé číslo - 64 bit integer"},
            {"TYPE(1.0)", "s reálné číslo - double precision"},
            {"TYPE(1.1.2000)", "s datum"},
            {"TYPE(\"\")", "s řetězec znaků"},
            {"TYPE(ANO)", "s logická hodnota"},
        },
        &fields);
}

// Second 1 plus millisecond 0 gives seed 1, whose first draw is 41.
QDateTime oneSecondPastMidnight() {
    return QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1, 0));
}

TEST(FormulaFunctionsTest, RandomFollowsTheSeededGenerator) {
    // The generator: state × 214013 + 2531011, the draw (state >> 16) & 0x7FFF.
    uint32_t state = 12345;
    // A separate copy of the generator, so the expected values don't come from the code under
    // test. The unsigned 32-bit state wraps on overflow by definition, and the recurrence relies
    // on that.
    auto draw = [&state] {
        state = state * 214013u + 2531011u;
        return int64_t((state >> 16) & 0x7FFF);
    };
    // The formula object must exist before setRandomSeed is called, because creating one seeds the
    // generator from the clock and would discard the 12345.
    CKV_Formula f;
    kvp::setRandomSeed(12345);
    ASSERT_EQ(f.Set(QStringLiteral("RANDOM(1000)")), 0);
    // One object is computed repeatedly, and each Compute has to use exactly one draw; an extra
    // draw or a new seed would put the two sequences out of step.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(f.Compute(1), 0);
        _1stck r;
        f.GetResult(&r);
        ASSERT_EQ(r.type, VT_INT);
        // Draws run from 0 to 32767, so dividing by 32767 makes the upper bound 1000 itself
        // reachable. The product comes before the integer division, which would otherwise yield 0
        // for nearly every draw.
        EXPECT_EQ(r.integer, draw() * 1000 / 32767);
    }
    kvp::setRandomSeed(1);
    // From seed 1 the state becomes 214013 + 2531011 = 2745024, and shifting it right by 16 bits
    // leaves 41.
    EXPECT_EQ(kvp::nextRandom(), 41);
    EXPECT_EQ(kvp::nextRandom(), 18467);

    // 281483566907400 is the 64-bit maximum divided by 32767, rounded down. That value is already
    // refused; one less is accepted below.
    expectAll({
        {"RANDOM(0)", "err 5"},
        {"RANDOM(281483566907400)", "err 5"},
        {"RANDOM(-1.0)", "err 5"},
        {"RANDOM(1E11)", "err 5"},
        {"RANDOM(\"x\")", "err 4"},
    });
    // Every formula object seeds the generator with the second plus the millisecond of the clock.
    kvp::setClock(&oneSecondPastMidnight);
    // Each evaluate call starts again from seed 1, so every expectation here builds on the draw 41
    // rather than on successive draws. The LL suffix keeps the product in 64 bits.
    EXPECT_EQ(evaluate(QStringLiteral("RANDOM(281483566907399)")),
              QStringLiteral("i ") + QString::number(41 * 281483566907399LL / 32767));
    // A real argument is scaled the same way but stays real: 41 * 32767.0 / 32767 is 41.
    EXPECT_EQ(evaluate(QStringLiteral("RANDOM(32767.0)")), QStringLiteral("r 41"));
    EXPECT_EQ(evaluate(QStringLiteral("RANDOM(ANO)")), QStringLiteral("l 0"));
    kvp::setClock(nullptr);
}

} // namespace
