// Formulas with the results that the engine's rules give them, checked from the outside through Set
// and Compute. Each table covers one rule; the cases complement the other formula tests.

#include "formula/tests/FormulaTestSupport.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using kvptest::Case;
using kvptest::evaluate;
using kvptest::expectAll;
using kvptest::FakeFields;

namespace {

struct RealCase {
    const char* formula;
    double expected;
};

// Real results whose last digits depend on the maths library.
void expectReals(std::initializer_list<RealCase> cases) {
    for (const RealCase& c : cases) {
        _1stck r;
        const QString got = evaluate(QString::fromUtf8(c.formula), nullptr, &r);
        ASSERT_EQ(r.type, VT_REAL) << c.formula << " gave " << got.toStdString();
        EXPECT_NEAR(r.real, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << c.formula;
    }
}

_1stck logicValue(int v) {
    _1stck s;
    s.type = VT_LOGIC;
    s.logic = v;
    return s;
}

_1stck dateValue(int day, int month, int year) {
    _1stck s;
    s.type = VT_DATE;
    s.date.day = int8_t(day);
    s.date.month = int8_t(month);
    s.date.year = year;
    return s;
}

} // namespace

TEST(FormulaConformance, OperatorStrengthAndSigns) {
    expectAll({
        {"1-2*3", "i -5"},
        {"2*3-4*5+6", "i -8"},
        {"1-2*3-4*5", "i -25"},
        {"1+2*3*4+5", "i 30"},
        {"2-3-4*2", "i -9"},
        // The sign of a product's first factor goes to that factor, not to the product's neighbour.
        {"1--2*3", "i 7"},
        {"1+-2*3", "i -5"},
        {"-2*-3", "i 6"},
        {"2*3/4", "r 1.5"},
        {"1-6/4*2", "r -2"},
        {"8/2/2*3", "r 6"},
        {"2*-(3+4)", "i -14"},
        {"-(2)", "i -2"},
        {"-ABS(-3)", "i -3"},
        {"-PI", "r -3.14159265358979"},
        {"PI*2", "r 6.28318530717959"},
        // Arguments are separate sections: each has its own strength order and signs.
        {"SUM(2*3,4*5)", "i 26"},
        {"SUM(1+2*3,-4)", "i 3"},
        {"POW(1+1,1+2)", "i 8"},
        {"IF(1-1,2*3,4)", "i 6"},
        {"SUM(-\"a\",1)", "err 2"},
        {"1*+2", "set 17"},
        {"1**2", "set 17"},
        {"SUM(1,2)+", "set 17"},
    });
}

TEST(FormulaConformance, NumberTypesMix) {
    expectAll({
        {"1+0.5", "r 1.5"},
        {"1/4.0", "r 0.25"},
        // Integer sums, differences and negation wrap; products are checked.
        {"-9223372036854775807-2", "i 9223372036854775807"},
        {"-(-9223372036854775807-1)", "i -9223372036854775808"},
        {"1-(-9223372036854775807-1)", "i -9223372036854775807"},
        {"9223372036854775807*0", "i 0"},
        {"(-9223372036854775807-1)*-1", "err 5"},
        // No rule for these operand types.
        {"YES+NO", "err 17"},
        {"1-(\"a\")", "err 17"},
        {"\"a\"+YES", "err 17"},
        {"-YES", "err 2"},
    });
}

TEST(FormulaConformance, DateArithmetic) {
    expectAll({
        {"1.1.2000--1", "d 2.1.2000"},
        {"31.12.9999+1", "d 1.1.10000"},
        {"1.1.2001-1.1.1901", "i 36525"},
        {"1.3.2100-28.2.2100", "i 2"},
        {"29.2.1900", "d 29.2.1900"},
        {"29.2.0", "d 29.2.0"},
        {"32.1.2000", "set 6"},
        {"0.1.2000", "set 6"},
        // Days are whole numbers; a real day count has no rule.
        {"1.1.2000+1.5", "err 17"},
        {"1.5+1.1.2000", "err 17"},
        {"1.1.2000-1.5", "err 17"},
        {"1.1.2000+YES", "err 17"},
        {"1.1.2000/2", "err 17"},
        {"1.1.2000--1.1.2000", "err 17"},
        // A date moved past the year 10000 exists, but it is no longer valid to compute with.
        {"31.12.9999+367", "d 1.1.10001"},
        {"31.12.9999+367+1", "err 6"},
        {"31.12.9999+367-1", "err 6"},
        {"31.12.9999+367-1.1.2000", "err 6"},
        {"1.1.2000-(31.12.9999+367)", "err 6"},
    });

    // A field may hold a date that no literal could name.
    FakeFields fields;
    fields.values[1] = dateValue(31, 2, 2000);
    fields.values[2] = dateValue(1, 1, 2000);
    expectAll(
        {
            {"#1+1", "err 6"},
            {"1+#1", "err 6"},
            {"#1-1", "err 6"},
            {"#1-#2", "err 6"},
            {"#2-#1", "err 6"},
            {"#2-#2", "i 0"},
        },
        &fields);
}

TEST(FormulaConformance, LiteralsAndNames) {
    expectAll({
        {"1e5", "r 100000"},
        {"1E+5*2", "r 200000"},
        {"1.5E-3", "r 0.0015"},
        {"007", "i 7"},
        {"NOT(NO)", "l 1"},
        {"SINH(1.0)-SIN(1.0)", "r 0.333730208835905"},
        {"MONTHDAYS(2,2000)", "i 29"},
        // The longest literal is taken, and what follows it stands where an operator belongs.
        {"1E2.5", "set 17"},
        {"1..2000", "set 17"},
        {"1.123.2000", "set 17"},
        {".1.2000", "set 17"},
        {"ANO1", "set 17"},
        {"YESNO", "set 17"},
        {"PI2", "set 17"},
        {"\"a\"\"b\"", "set 17"},
        // Nothing that could start a literal or a function name.
        {"E5", "set 18"},
        {"1E5E5", "set 18"},
        {"12ABC", "set 18"},
        {"SUMX", "set 18"},
        {"PIX", "set 18"},
        {"1_2", "set 18"},
        {".", "set 18"},
    });
}

TEST(FormulaConformance, StringLiterals) {
    expectAll({
        {"\"a\\nb\"", "s anb"},
        {"\"\\\\\\\\\"", "s \\\\"},
        {"\"a\\\\\\\"b\"", "s a\\\"b"},
        {"\"a\\\\\"+\"b\\\"\"", "s a\\b\""},
        {"STRLEN(\"a\tb\")", "i 3"},
    });
}

TEST(FormulaConformance, CharactersAndParentheses) {
    expectAll({
        {"1=2", "set 11"},
        // The first pass reports the first fault it meets, before the second pass begins.
        {")\u010d", "set 13"},
        {"\u010d)", "set 11"},
        {"(\"a", "set 14"},
        {"1+(2", "set 12"},
        {"SUM(1,2", "set 12"},
        // The count of open parentheses falls below zero before the end is reached.
        {"(1))+(2", "set 13"},
        {"#1(2)", "set 17"},
        {"()", "set 17"},
        {"SUM(1,2),3", "set 17"},
    });
}

TEST(FormulaConformance, ArgumentCounts) {
    expectAll({
        {"AND(YES)", "set 7"},
        {"IF(1,2)", "set 7"},
        {"SIN(1.0,2.0)", "set 7"},
        {"TODAY(1)", "set 7"},
        {"SIN()", "set 17"},
        {"ABS", "err 7"},
        {"SIN+1", "err 7"},
        {"SUM(1,SUM(2,3))", "i 6"},
        // Nodes are computed deepest first, whatever mix of groups and calls holds them.
        {"POW((1+1)*(2-1),SUM(1,(2)))", "i 8"},
        {"SUM(SUM(SUM(1,2),3),4)", "i 10"},
        {"((SUM(1,2)))*2", "i 6"},
        {"IF(0,(1),((2)))", "i 1"},
    });
    // 63 groups in one node: 63 operands and 64 nodes at once.
    QStringList groups;
    for (int i = 0; i < 63; ++i)
        groups << QStringLiteral("(1)");
    EXPECT_EQ(evaluate(groups.join('+')), "i 63");
    groups << QStringLiteral("(1)");
    EXPECT_EQ(evaluate(groups.join('+')), "set 10");
    // A full argument list is found while parsing, before the argument count is checked.
    QStringList args;
    for (int i = 0; i < 63; ++i)
        args << QStringLiteral("1");
    EXPECT_EQ(evaluate("SUM(" + args.join(',') + ")"), "set 7");
    args << QStringLiteral("1");
    EXPECT_EQ(evaluate("SUM(" + args.join(',') + ")"), "set 10");
}

TEST(FormulaConformance, EmptyOperandsWithAllowEmpty) {
    FakeFields fields;
    fields.setEmpty(1);
    fields.setEmpty(2);
    fields.setInt(3, 5);
    fields.setReal(4, 4.0);
    fields.setText(5, "ab");
    fields.values[6] = dateValue(5, 6, 2007);
    fields.values[7] = logicValue(1);
    expectAll(
        {
            {"#5+#1", "s ab"},
            {"#6-#1", "d 5.6.2007"},
            {"#1-#4", "r -4"},
            {"#3*#1", "empty"},
            {"#1/#2+#3", "i 5"},
            {"#1*#2+#3", "i 5"},
            {"#1-#2+#3", "i 5"},
            // The plain pass-through of an empty operand in "+" takes any value; "*" stays empty.
            {"IF(0*#3,#1+YES,0)", "l 1"},
            {"IF(0*#3,YES+#1,0)", "l 1"},
            {"IF(0*#3,#1*YES,0)", "empty"},
            // Subtraction and division have no rule for dates, texts or logical values next to an empty.
            {"#1-#6", "err 17"},
            {"#1-#5", "err 17"},
            {"#5-#1", "err 17"},
            {"#7-#1", "err 17"},
            {"#1/#6", "err 17"},
            {"#1/#5", "err 17"},
        },
        &fields);

    // Every referenced field empty: the result is empty without evaluating anything.
    CKV_Formula f;
    ASSERT_EQ(f.Set(QStringLiteral("#1/#2+SIN(1)")), 0);
    f.SetObjectTable(&fields);
    EXPECT_EQ(f.Compute(1), 0);
    EXPECT_EQ(f.LastError(), 0);
    EXPECT_EQ(f.ResultType(), VT_EMPTY);
}

TEST(FormulaConformance, AllMustBeFilledOutlastsTheComputation) {
    FakeFields fields;
    fields.setEmpty(1);
    fields.setInt(2, 4);

    CKV_Formula g;
    g.SetObjectTable(&fields);
    ASSERT_EQ(g.Set(QStringLiteral("#1+#2")), 0);
    g.AllMustBeFilled(1);
    EXPECT_EQ(g.Compute(1), 11);
    EXPECT_FALSE(g.AllowEmpty());
    // Clearing the flag again does not give allow empty back; only the next Set does.
    g.AllMustBeFilled(0);
    EXPECT_EQ(g.Compute(1), 11);
    ASSERT_EQ(g.Set(QStringLiteral("#1+#2")), 0);
    EXPECT_TRUE(g.AllowEmpty());
    EXPECT_EQ(g.Compute(1), 0);
    // Set keeps all must be filled.
    g.AllMustBeFilled(1);
    ASSERT_EQ(g.Set(QStringLiteral("#2")), 0);
    EXPECT_TRUE(g.AllMustBeFilled());
    EXPECT_EQ(g.Compute(1), 0);
    EXPECT_FALSE(g.AllowEmpty());
}

TEST(FormulaConformance, ComputeStates) {
    FakeFields fields;
    fields.setInt(1, 1);
    fields.setInt(2, 2);

    CKV_Formula f;
    ASSERT_EQ(f.Set(QStringLiteral("#1/#2")), 0);
    f.SetObjectTable(&fields);
    ASSERT_EQ(f.Compute(1), 0);
    // A text that is too long leaves the parsed formula and its references.
    EXPECT_EQ(f.Set("\"" + QString(510, 'x') + "\""), FE_TOO_LONG);
    EXPECT_TRUE(f.IsReady());
    EXPECT_EQ(f.Dependencies(), 2);
    EXPECT_EQ(f.GetDep(1), 2u);

    // A failed parse leaves the last error but makes the object not ready.
    EXPECT_EQ(f.Set(QStringLiteral("1+(")), 12);
    EXPECT_EQ(f.LastError(), 0);
    EXPECT_FALSE(f.IsReady());
    EXPECT_EQ(f.Compute(1), 11);
    EXPECT_EQ(f.LastError(), 1);

    // Fields of types the engine has no operation on.
    FakeFields odd;
    odd.setType(1, VT_NOT_COMPUTED);
    odd.setType(2, VT_DATETIME);
    odd.setInt(3, 1);
    expectAll({{"#1+#3", "err 2"}, {"#2+#3", "err 2"}}, &odd);
}

TEST(FormulaConformance, ReferencesInNodeOrder) {
    // References are listed node by node (the whole formula first, then each parenthesis and
    // argument list in the order they were opened), not in the order of the text.
    struct RefCase {
        const char* formula;
        std::vector<uint32_t> ids;
    };
    for (const RefCase& c : {RefCase{"#1+(#2)+#3", {1, 3, 2}}, RefCase{"SUM(#5,#6)+#7", {7, 5, 6}},
                             RefCase{"((#2)+#1)+#3", {3, 1, 2}}, RefCase{"\"#1\"+#4", {4}}}) {
        CKV_Formula f;
        ASSERT_EQ(f.Set(QString::fromUtf8(c.formula)), 0) << c.formula;
        std::vector<uint32_t> ids;
        for (int i = 0; i < f.Dependencies(); ++i)
            ids.push_back(f.GetDep(i));
        EXPECT_EQ(ids, c.ids) << c.formula;
    }
}

namespace {

// A field whose value is itself computed by a formula while the asking formula is in the middle
// of its own computation, as a document computes a field on demand.
class NestedFields : public FakeFields {
public:
    void GetValue(uint32_t id, _1stck* value, long level) override {
        CKV_Formula inner;
        const QString text = id == 1 ? QStringLiteral("POLY(2,3)*-1") : QStringLiteral("SUM(1.5,-#1)");
        if (inner.Set(&text) == 0) {
            inner.SetObjectTable(this);
            if (inner.Compute(level + 1) == 0) {
                inner.GetResult(value);
                return;
            }
        }
        value->type = VT_EMPTY;
    }
};

} // namespace

TEST(FormulaConformance, FormulasComputeNestedInsideEachOther) {
    NestedFields fields;
    fields.setInt(1, 0); // types only; the values come from the inner formulas
    fields.setReal(2, 0);
    // #1 is -11, #2 is 1.5 - #1 = 12.5.
    expectAll({{"2*-#1-POW(#2,2)", "r -134.25"}, {"SUM(#2,-#1)*-2", "r -47"}, {"MUL(-#1,#2)", "r 137.5"}},
              &fields);
}

TEST(FormulaConformance, EmptyArgumentsGiveEmptyResults) {
    // Each function answers an empty argument with an empty result before it looks at the other
    // arguments' types. "#2+" keeps the formula from being all-empty; an empty right operand then
    // gives #2 back.
    FakeFields fields;
    fields.setEmpty(1);
    fields.setText(2, "!");
    for (const char* f : {"SIN(#1)",         "ATN2(#1,1)",      "ACTN2(1,#1)",
                          "LN(#1)",          "SQRE(#1)",        "SQRT(#1)",
                          "POW(#1,\"a\")",   "POLY(#1,#1)",     "SGN(#1)",
                          "ABS(#1)",         "TRUNC(\"a\",#1)", "MOD(#1,0)",
                          "ROUND(#1,1)",     "ROUNDUP(#1)",     "FACTORL(#1)",
                          "AND(#1,#1)",      "NAND(#1,#1)",     "XOR(#1,1)",
                          "NXOR(1,#1)",      "NOT(#1)",         "ISODD(#1)",
                          "ISEVEN(#1)",      "LOGIC(#1)",       "STRING(#1)",
                          "INT(#1)",         "REAL(#1)",        "DATE(1,#1,1)",
                          "DAY(#1)",         "MONTH(#1)",       "YEAR(#1)",
                          "MONTHDAYS(1,#1)", "SUM(#1,#1)",      "MUL(#1,#1)",
                          "AVERAGE(#1,#1)",  "IF(#1,1,2)",      "DG2RAD(#1)",
                          "RAD2DG(#1)",      "STRLEN(#1)",      "STRCUT(\"a\",#1,1)",
                          "STRCHAR(#1,1)",   "STRLEFT(#1,1)",   "STRRIGHT(\"a\",#1)",
                          "STR2UP(#1)",      "STR2LO(#1)",      "CAPITAL(#1)",
                          "TRIM(#1)",        "LTRIM(#1)",       "RTRIM(#1)",
                          "STRVALID(#1,1)",  "EQ(#1,1)",        "LESS(1,#1)",
                          "GRTREQ(#1,#1)",   "RANDOM(#1)",      "NUMTOTEXT(1,#1)"}) {
        EXPECT_EQ(evaluate(QString::fromUtf8("#2+") + QString::fromUtf8(f), &fields), "s !") << f;
    }
}

TEST(FormulaConformance, TrigonometryAndPowers) {
    expectReals({
        {"TAN(1.0)", std::tan(1.0)},
        {"ASIN(-1.0)", -std::asin(1.0)},
        {"ACTN(2.0)", std::atan(0.5)},
        {"ATN2(1.0,2.0)", std::atan2(1.0, 2.0)},
        {"ACTN2(1.0,2.0)", std::atan2(2.0, 1.0)},
        {"SINH(1.0)", std::sinh(1.0)},
        {"COSH(1.0)", std::cosh(1.0)},
        {"TANH(1.0)", std::tanh(1.0)},
        {"RAD2DG(1)", 180.0 / 3.141592653589793},
        {"POW(1.5,2.5)", std::pow(1.5, 2.5)},
    });
    expectAll({
        {"COS(\"a\")", "err 4"},
        {"ACOS(1.0000001)", "err 5"},
        {"POW(0,0.5)", "err 5"},
        {"POW(0.0,0.5)", "err 5"},
        {"POW(-2,-1)", "r -0.5"},
        {"POW(-2.0,3)", "r -8"},
        {"POW(YES,1)", "err 4"},
        {"LN(1)", "err 4"},
        {"SQRT(-0.5)", "err 5"},
        {"SQRT(\"4\")", "err 4"},
        {"POLY(1,0,-1)", "i 0"},
        {"POLY(1,4294967296)", "err 5"},
        {"POLY(1.1.2000,1)", "err 4"},
    });
    // Empty arguments keep their positions.
    FakeFields fields;
    fields.setEmpty(1);
    fields.setInt(2, 3);
    expectAll({{"POLY(#1,#2)", "i 9"}, {"POLY(#2,#1,#2)", "i 30"}}, &fields);
}

TEST(FormulaConformance, RoundingAndSign) {
    expectAll({
        {"SGN(-2.5)", "r -1"},
        {"SGN(0.0)", "r 0"},
        {"SGN(\"a\")", "err 4"},
        {"TRUNC(-7.0,-2.0)", "r -8"},
        {"TRUNC(7,2.5)", "r 5"},
        {"TRUNC(7.5,0.0)", "err 5"},
        {"TRUNC(7,-2)", "i 6"},
        {"ROUND(2.4,1.0)", "r 2"},
        {"ROUND(7.0,2.0)", "r 8"},
        {"ROUND(2,1.0)", "err 4"},
        {"ROUNDUP(-0.05)", "i 0"},
        {"ROUNDUP(0.99)", "i 1"},
        {"ROUNDUP(-0.99)", "i -1"},
        {"ROUNDUP(3.0)", "i 3"},
        {"ROUNDUP(-1.0)", "i -1"},
        {"FACTORL(-1)", "err 5"},
    });
}

TEST(FormulaConformance, IntegerExtremesInFunctions) {
    // The smallest and largest 64-bit values through the integer paths of the functions: results
    // follow the wrap-around and range rules, and nothing overflows on the way (checked under
    // the sanitizers).
    expectAll({
        {"SQRE(-9223372036854775807-1)", "i 0"},
        {"SGN(-9223372036854775807-1)", "i -1"},
        {"ABS(-9223372036854775807)", "i 9223372036854775807"},
        {"ISEVEN(-9223372036854775807-1)", "l 1"},
        {"TRUNC(-9223372036854775807-1,2)", "i -9223372036854775808"},
        {"MOD(-9223372036854775807-1,2)", "i 0"},
        {"INT(-9223372036854775807-1)", "i -9223372036854775808"},
        {"STRING(-9223372036854775807-1)", "s -9223372036854775808"},
        {"POW(-9223372036854775807-1,2)", "err 5"},
        {"MUL(-9223372036854775807-1,-1)", "err 5"},
        {"SUM(-9223372036854775807-1,-1)", "i 9223372036854775807"},
        // The sum wraps before it is divided.
        {"AVERAGE(9223372036854775807,9223372036854775807)", "r -1"},
        {"MONTHDAYS(2,-9223372036854775807-1)", "i 29"},
        {"MONTHDAYS(2,9223372036854775807)", "i 28"},
        {"DATE(1,1,9223372036854775807)", "err 5"},
        {"FACTORL(9223372036854775807)", "err 5"},
        {"RANDOM(9223372036854775807)", "err 5"},
        {"NUMTOTEXT(9223372036854775807,1)", "err 5"},
        {"NUMTOTEXT(1,9223372036854775807)", "err 5"},
        {"IF(-9223372036854775807-1,1,2)", "err 4"},
        {"STRCUT(\"abc\",-9223372036854775807-1,1)", "err 5"},
    });
}

TEST(FormulaConformance, LogicalFunctions) {
    // A filled field beside the empty one, else the whole formula would be empty at once.
    FakeFields fields;
    fields.setEmpty(1);
    fields.values[3] = logicValue(1);
    fields.values[4] = logicValue(0);
    expectAll(
        {
            {"AND(#4,#1)", "l 0"},
            {"NAND(#3,#1)", "l 0"},
            {"OR(#1,#3)", "l 1"},
            {"NOR(#1,#4)", "l 1"},
            {"OR(NO,\"a\")", "err 4"},
            // Every argument is checked, also after the result is already decided.
            {"AND(NO,1)", "err 4"},
            {"OR(YES,1)", "err 4"},
            {"NXOR(YES,NO)", "l 0"},
            {"NOT(YES)", "l 0"},
            {"ISODD(3.0)", "err 4"},
            {"ISEVEN(-3)", "l 0"},
            {"ISODD(-9223372036854775807-1)", "l 0"},
        },
        &fields);
}

TEST(FormulaConformance, TypeConversions) {
    expectAll({
        // "%G": six significant digits, exponent below 1E-4 and from 1E+6 on.
        {"STRING(100000.0)", "s 100000"},
        {"STRING(1000000.0)", "s 1E+06"},
        {"STRING(1.0E20)", "s 1E+20"},
        {"STRING(0.00001)", "s 1E-05"},
        {"STRING(3.14159265)", "s 3.14159"},
        {"STRING(-0.5)", "s -0.5"},
        {"STRING(1.1.-5)", "set 18"},
        {"STRING(DATE(1,2,-5))", "s 1.2.-5"},
        {"INT(2.9)", "i 2"},
        {"INT(9.2E18)", "i 9200000000000000000"},
        {"INT(-9.2E18)", "i -9200000000000000000"},
        {"INT(-9.3E18)", "err 5"},
        // -2^63 is representable but not strictly inside the range.
        {"INT(-9223372036854775808.0)", "err 5"},
        {"INT(9223372036854775807.0)", "err 5"},
        {"INT(\"-5\")", "i -5"},
        {"INT(\"+7\")", "i 7"},
        {"INT(\"2.9\")", "i 2"},
        {"INT(\"1e3\")", "i 1"},
        {"INT(NO)", "i 0"},
        {"REAL(YES)", "r 1"},
        {"REAL(1.5)", "r 1.5"},
        {"REAL(\"-2.5\")", "r -2.5"},
        {"REAL(\"0x1A\")", "r 0"},
        {"REAL(\"nan\")", "r 0"},
        {"REAL(\"inf\")", "r 0"},
    });
}

TEST(FormulaConformance, DateFunctions) {
    expectAll({
        {"DATE(31,4,2000)", "err 5"},
        {"DATE(0,1,2000)", "err 5"},
        {"DATE(1,0,2000)", "err 5"},
        {"DATE(1,1,-10001)", "err 5"},
        {"DAY(5)", "err 4"},
        {"MONTH(\"1.1.2000\")", "err 4"},
        {"MONTHDAYS(2.0,2000)", "err 4"},
        {"MONTHDAYS(2,2000.0)", "err 4"},
        {"MONTHDAYS(12,2001)", "i 31"},
    });
    kvp::setClock([] { return QDateTime(QDate(2026, 12, 31), QTime(23, 59, 0)); });
    expectAll({{"TIME", "s 23:59:00"}, {"TODAY+1", "d 1.1.2027"}});
    kvp::setClock(nullptr);
}

TEST(FormulaConformance, SeveralArguments) {
    FakeFields fields;
    fields.setEmpty(1);
    fields.setEmpty(2);
    fields.setInt(3, 4);
    expectAll(
        {
            {"SUM(#1,2.5,#3)", "r 6.5"},
            {"SUM(1.5,-1.5)", "r 0"},
            {"MUL(#1,#2)", "empty"},
            {"MUL(#3,0.5)", "r 2"},
            {"MUL(1,1.1.2000)", "err 4"},
            {"AVERAGE(#3,#1,2)", "r 3"},
            {"AVERAGE(2,2)", "r 2"},
            {"IF(2,\"a\",\"b\",3)", "i 3"},
            {"IF(1.0,\"a\",\"b\")", "err 5"},
            {"IF(\"1\",\"a\",\"b\")", "err 5"},
        },
        &fields);
}

TEST(FormulaConformance, TextFunctions) {
    FakeFields fields;
    fields.setEmpty(1);
    fields.setText(2, "x");
    expectAll(
        {
            {"STRCUT(1,1,1)", "err 4"},
            {"STRCUT(\"abc\",1.0,1)", "err 4"},
            {"STRCUT(\"abc\",1,\"1\")", "err 4"},
            {"STRCUT(\"abc\",4,0)", "err 5"},
            {"STRCHAR(1,1)", "err 4"},
            {"STRCHAR(\"abc\",1.0)", "err 4"},
            {"STRCHAR(\"\",-5)", "s "},
            {"STRLEFT(\"\",1)", "err 5"},
            {"STRRIGHT(\"abc\",3)", "s abc"},
            {"STRRIGHT(1,1)", "err 4"},
            {"STRRIGHT(\"abc\",1.0)", "err 4"},
            {"STR2UP(1)", "err 4"},
            {"STR2LO(1.0)", "err 4"},
            {"CAPITAL(\"1aB\")", "s 1ab"},
            {"CAPITAL(YES)", "err 4"},
            {"TRIM(\"\ta\t\")", "s a"},
            {"LTRIM(\"\")", "s "},
            // The second argument of STRVALID is never looked at, not even for being empty.
            {"STRVALID(#2,#1)", "l 1"},
        },
        &fields);
}

TEST(FormulaConformance, Comparisons) {
    FakeFields fields;
    fields.values[1] = dateValue(31, 2, 2000);
    expectAll(
        {
            {"EQ(1,2)", "l 0"},
            {"LESS(2,2)", "l 0"},
            {"LESSEQ(3,2)", "l 0"},
            {"GRTR(1.5,1.5)", "l 0"},
            {"GRTREQ(1.5,1.5)", "l 1"},
            {"GRTREQ(1.4,1.5)", "l 0"},
            {"EQ(\"ab\",\"ab\")", "l 1"},
            {"LESS(\"abc\",\"ab\")", "l 0"},
            // Windows-1250 byte order: Č is 0xC8 and á 0xE1, the other way round in Unicode.
            {"LESS(\"Č\",\"á\")", "l 1"},
            {"LESS(31.12.1999,1.1.2000)", "l 1"},
            {"EQ(1.1.2001,1.1.2001)", "l 1"},
            {"GRTREQ(YES,NO)", "err 4"},
            {"LESS(1,\"a\")", "err 4"},
            {"EQ(1.1.2000,1)", "err 4"},
            // A date that is not valid equals every date.
            {"EQ(#1,1.1.1990)", "l 1"},
            {"LESS(#1,1.1.1990)", "l 0"},
            {"LESSEQ(1.1.1990,#1)", "l 1"},
        },
        &fields);
}

TEST(FormulaConformance, RandomArguments) {
    expectAll({
        {"RANDOM(-1)", "err 5"},
        {"RANDOM(1.1.2000)", "err 4"},
        {"RANDOM(0.0)", "r 0"},
    });
}

TEST(FormulaConformance, NumbersInWords) {
    expectAll({
        {"NUMTOTEXT(19,1)", "s devatenáct"},
        {"NUMTOTEXT(90,1)", "s devadesát"},
        {"NUMTOTEXT(412,1)", "s čtyři sta dvanáct"},
        {"NUMTOTEXT(500,1)", "s pět set"},
        {"NUMTOTEXT(876,1)", "s osm set sedmdesát šest"},
        {"NUMTOTEXT(21000,1)", "s dvacet jedna tisíc"},
        {"NUMTOTEXT(1002003,1)", "s jeden milión dva tisíce tři"},
        {"NUMTOTEXT(4000000,1)", "s čtyři milióny"},
        {"NUMTOTEXT(5000000,1)", "s pět miliónů"},
        {"NUMTOTEXT(-2000000001,1)", "s mínus dvě miliardy jedna"},
        {"NUMTOTEXT(-1001000000,0)", "s mínusjednamiliardajedenmilión"},
        {"NUMTOTEXT(1,0)", "s jedna"},
    });
}

TEST(FormulaConformance, FunctionCatalogue) {
    // Registration order, argument counts, categories and help texts. "-" stands for no catalogue
    // entry (the strings keep what they held), "*" for a help text of our own choosing.
    struct Entry {
        const char* name;
        int min, max;
        const char* category;
        const char* help;
    };
    const Entry entries[] = {
        {"POW", 2, 2, "Mocninové funkce", "umocnění x^y"},
        {"SIN", 1, 1, "Goniometrické funkce", "sinus"},
        {"COS", 1, 1, "Goniometrické funkce", "cosinus"},
        {"TAN", 1, 1, "Goniometrické funkce", "tangens"},
        {"COTAN", 1, 1, "Goniometrické funkce", "cotangens"},
        {"ASIN", 1, 1, "Goniometrické funkce", "arcussinus"},
        {"ACOS", 1, 1, "Goniometrické funkce", "arcuscosinus"},
        {"ATN", 1, 1, "Goniometrické funkce", "arcustangens"},
        {"ATN2", 2, 2, "Goniometrické funkce", "rozšířený arcustangens (x,y)"},
        {"ACTN", 1, 1, "Goniometrické funkce", "arcuscotangens"},
        {"ACTN2", 2, 2, "Goniometrické funkce", "rozšířený arcuscotangens (x,y)"},
        {"LN", 1, 1, "Mocninové funkce", "přirozený logaritmus"},
        {"LOG10", 1, 1, "Mocninové funkce", "dekadický logaritmus"},
        {"EXP", 1, 1, "Mocninové funkce", "mocnina Eulerova čísla"},
        {"SQRE", 1, 1, "Mocninové funkce", "druhá mocnina"},
        {"SQRT", 1, 1, "Mocninové funkce", "druhá odmocnina"},
        {"SINH", 1, 1, "Goniometrické funkce", "hyperbolický sinus"},
        {"COSH", 1, 1, "Goniometrické funkce", "hyperbolický cosinus"},
        {"TANH", 1, 1, "Goniometrické funkce", "hyperbolický tangens"},
        {"SGN", 1, 1, "Doplňkové funkce", "znaménko výrazu"},
        {"TRUNC", 2, 2, "Doplňkové funkce", "zaokrouhlení x na násobky y"},
        {"AND", 2, 32, "Logické operace", "logický součin"},
        {"OR", 2, 32, "Logické operace", "logický součet"},
        {"NAND", 2, 32, "Logické operace", "negace logického součinu"},
        {"NOR", 2, 32, "Logické operace", "negace logického součtu"},
        {"NXOR", 2, 2, "Logické operace", "negace zvláštního logického součtu (not exclusive or)"},
        {"XOR", 2, 2, "Logické operace", "zvláštní logický součet (exclusive or)"},
        {"NOT", 1, 1, "Logické operace", "negace logického výrazu"},
        {"ISODD", 1, 1, "Doplňkové funkce", "detekce lichého čísla"},
        {"ISEVEN", 1, 1, "Doplňkové funkce", "detekce sudého čísla"},
        {"LOGIC", 1, 1, "Konverze typu", "konverze parametru na typ LOGIC"},
        {"STRING", 1, 1, "Konverze typu", "konverze parametru na typ STRING"},
        {"INT", 1, 1, "Konverze typu", "konverze parametru na typ INT"},
        {"REAL", 1, 1, "Konverze typu", "konverze parametru na typ REAL"},
        {"DATE", 3, 3, "Operace s datem", "vytvoření datumu"},
        {"DAY", 1, 1, "Operace s datem", "den v datumu"},
        {"MONTH", 1, 1, "Operace s datem", "měsíc v datumu"},
        {"YEAR", 1, 1, "Operace s datem", "rok v datumu"},
        {"AVERAGE", 2, 32, "Zpracování více prvků", "průměr ze všech parametrů"},
        {"SUM", 2, 32, "Zpracování více prvků", "součet parametrů"},
        {"MUL", 2, 32, "Zpracování více prvků", "násobek parametrů"},
        {"POLY", 2, 32, "Mocninové funkce", "výpočet polynomu x1+x2^2+x3^3+...xn^n"},
        {"ABS", 1, 1, "Doplňkové funkce", "absolutní hodnota"},
        {"DG2RAD", 1, 1, "Převodní funkce", "stupně -> radiány"},
        {"RAD2DG", 1, 1, "Převodní funkce", "radiány -> stupně"},
        {"IF", 3, 32, "Zpracování více prvků",
         "[hodnota prvního parametru+1] udává, který z dalších parametrů se vrátí jako výsledek"},
        {"MOD", 2, 2, "Doplňkové funkce", "modulo (zbytek po celočíselném dělení)"},
        {"STRLEN", 1, 1, "Zpracování textu", "délka řetězce"},
        {"STRCUT", 3, 3, "Zpracování textu", "výřez z řetězce"},
        {"STRCHAR", 2, 2, "Zpracování textu", "*"},
        {"STRLEFT", 2, 2, "Zpracování textu", "oříznutí řetězce zleva"},
        {"STRRIGHT", 2, 2, "Zpracování textu", "oříznutí řetězce zprava"},
        {"STR2UP", 1, 1, "Zpracování textu", "převedení malých písmen v řetězci na velká"},
        {"STR2LO", 1, 1, "Zpracování textu", "převedení velkých písmen v řetězci na malá"},
        {"LTRIM", 1, 1, "", "-"},
        {"RTRIM", 1, 1, "", "-"},
        {"TRIM", 1, 1, "", "-"},
        {"CAPITAL", 1, 1, "Zpracování textu", "převede první písmeno v řetězci na velké a ostatní na malá"},
        {"STRVALID", 2, 2, "Zpracování textu", "*"},
        {"EQ", 2, 2, "Porovnávací operace", "kontrola rovnosti výrazů"},
        {"LESS", 2, 2, "Porovnávací operace", "kontrola A<B"},
        {"LESSEQ", 2, 2, "Porovnávací operace", "kontrola A<=B"},
        {"GRTR", 2, 2, "Porovnávací operace", "kontrola A>B"},
        {"GRTREQ", 2, 2, "Porovnávací operace", "kontrola A>=B"},
        {"MONTHDAYS", 2, 2, "Operace s datem", "*"},
        {"TODAY", 0, 0, "Operace s datem", "datum v okamžiku výpočtu"},
        {"TIME", 0, 0, "Čas", "aktuální čas v okamžiku výpočtu"},
        {"FACTORL", 1, 1, "Doplňkové funkce", "faktoriál"},
        {"PI", 0, 0, "Konstanty", "Ludolfovo číslo"},
        {"RANDOM", 1, 1, "Doplňkové funkce", "náhodné číslo"},
        {"TYPE", 1, 1, "Doplňkové funkce", "verbální popis typ parametru"},
        {"ROUND", 2, 2, "Doplňkové funkce",
         "zaokrouhlení čísla, první parametr je číslo, druhý je způsob zaokrouhlení ( 100, 10, 1, 0.1, 0.01 "
         ")"},
        {"ROUNDUP", 1, 1, "", "-"},
        {"NUMTOTEXT", 2, 2, "Převodní funkce",
         "převede číslo na textové vyjádření, druhý parametr určuje, zda jsou mezi slovy mezery (1) nebo ne "
         "(0)"},

    };
    CKV_Formula f;
    QStringList names;
    f.GetFuncList(&names);
    ASSERT_EQ(names.size(), int(std::size(entries)));
    for (int i = 0; i < names.size(); ++i) {
        const Entry& e = entries[i];
        EXPECT_EQ(names[i], QString::fromLatin1(e.name)) << i;
        int min = 99, max = 99;
        f.GetFuncParamsNum(&names[i], &min, &max);
        EXPECT_EQ(min, e.min) << e.name;
        EXPECT_EQ(max, e.max) << e.name;
        QString category = "c", help = "h";
        f.GetFuncInfo(&names[i], &category, &help);
        if (std::strcmp(e.help, "-") == 0) {
            EXPECT_EQ(category, "c") << e.name;
            EXPECT_EQ(help, "h") << e.name;
            continue;
        }
        EXPECT_EQ(category, QString::fromUtf8(e.category)) << e.name;
        if (std::strcmp(e.help, "*") == 0)
            EXPECT_FALSE(help.isEmpty() || help == "h") << e.name;
        else
            EXPECT_EQ(help, QString::fromUtf8(e.help)) << e.name;
    }
    const QString unknown;
    QString category = "c", help = "h";
    f.GetFuncInfo(&unknown, &category, &help);
    EXPECT_EQ(category + help, "ch");
}

TEST(FormulaConformance, NumberAndLogicTexts) {
    struct Num {
        int64_t value;
        const char* text;
    };
    for (const Num& n : {Num{0, "0"}, Num{-1, "-1"}, Num{1234567890123, "1234567890123"},
                         Num{std::numeric_limits<int64_t>::max(), "9223372036854775807"}}) {
        QString s;
        CKV_Formula::Int64ToCString(&s, n.value);
        EXPECT_EQ(s, QString::fromUtf8(n.text));
        // Exactly as many characters as the text has, and one fewer.
        const int len = int(std::strlen(n.text));
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        CKV_Formula::Int64Tochar(buffer, len, n.value);
        EXPECT_STREQ(buffer, n.text);
        std::memset(buffer, 'x', sizeof buffer);
        CKV_Formula::Int64Tochar(buffer, len - 1, n.value);
        EXPECT_EQ(std::string(buffer), std::string(n.text, size_t(len - 1)));
    }
    char small[8];
    std::memset(small, 'x', sizeof small);
    CKV_Formula::GetLogicString(small, 4, 1);
    EXPECT_STREQ(small, "Ano");
    CKV_Formula::GetLogicString(small, 3, 0);
    EXPECT_STREQ(small, "Ne");
    CKV_Formula::GetLogicString(small, 1, 0);
    EXPECT_STREQ(small, "");
    // A buffer with no room is left alone.
    std::memset(small, 'x', sizeof small);
    CKV_Formula::GetLogicString(small, 0, 1);
    CKV_Formula::GetLogicString(small, -3, 1);
    CKV_Formula::Int64Tochar(small, -1, 5);
    EXPECT_EQ(small[0], 'x');
    CKV_Formula::Int64Tochar(small, 0, 5);
    EXPECT_STREQ(small, "");
}
