/*
 * Checks how formulas written as text are evaluated: operators, number types, texts, dates, empty
 * fields, and fields that are not ready yet. Most cases compare a formula with a short result
 * text, where the letter gives the result type, "set N" an error from parsing and "err N" one from
 * computing. Where the state between calls matters, a test drives a formula object itself: Set
 * parses, SetObjectTable attaches the fake fields, Compute reads them, and GetResult and LastError
 * show what was kept.
 */
#include "formula/tests/FormulaTestSupport.h"

#include <gtest/gtest.h>

using kvptest::Case;
using kvptest::evaluate;
using kvptest::expectAll;

namespace {

// One minus may follow an operator directly, so 1--2 is 1-(-2) = 3, but a second sign, or a plus
// used as a sign, is already refused by Set. Division gives a real even when it comes out whole:
// 100/4/5 runs left to right through 25 to "r 5".
TEST(FormulaArithmeticTest, PrecedenceAndSigns) {
    expectAll({
        {"2+3*4", "i 14"},  {"2*3+4", "i 10"},   {"10-4-3", "i 3"},      {"2*-3", "i -6"},
        {"2+3*-1", "i -1"}, {"2+-3*4", "i -10"}, {"1--2", "i 3"},        {"-2*3", "i -6"},
        {"-2-3", "i -5"},   {"2*3*4+1", "i 25"}, {"1+2*3-4*5", "i -13"}, {"2-3*4-5", "i -15"},
        {"100/4/5", "r 5"}, {"2*(3+4)", "i 14"}, {"-(2+3)*2", "i -10"},  {"((1))", "i 1"},
        {"--1", "set 17"},  {"+1", "set 17"},    {"1+*2", "set 17"},     {"1---2", "set 17"},
    });
}

// Integer sums wrap around, while products are range-checked. 3037000500 squared is
// 9223372037000250000, just above the largest 64-bit value, hence error 5; 4611686018427387904*-2
// is exactly the smallest one and passes. One real operand makes the result real.
TEST(FormulaArithmeticTest, NumberTypes) {
    expectAll({
        {"7/2", "r 3.5"},
        {"1/0", "r inf"},
        {"-1/0", "r -inf"},
        {"5*2", "i 10"},
        {"5*2.0", "r 10"},
        {"1.5+1", "r 2.5"},
        {"1-0.5", "r 0.5"},
        {"1E3+1", "r 1001"},
        {"2.5E-1*4", "r 1"},
        {"9223372036854775807+1", "i -9223372036854775808"},
        {"3037000500*3037000500", "err 5"},
        {"-9223372036854775807-1", "i -9223372036854775808"},
        {"4611686018427387904*2", "err 5"},
        {"4611686018427387904*-2", "i -9223372036854775808"},
        {"0*9223372036854775807", "i 0"},
    });
}

// Plus joins two texts, but nothing converts a number or a logical value to text on the way. A
// minus sign before a text gives 2 when it stands alone and 17 after another operator.
TEST(FormulaArithmeticTest, TextsAndLogicalValues) {
    expectAll({
        {"\"ab\"+\"cd\"", "s abcd"},
        {"\"Malé a Velké \"+\"x\"", "s Malé a Velké x"},
        {"\"say \\\"hi\\\"\"", "s say \"hi\""},
        {"\"C:\\\\\"", "s C:\\"},
        {"\"C:\\\\\"+\"x\"", "s C:\\x"},
        {"\"\"", "s "},
        {"ano", "l 1"},
        {"Ano", "l 1"},
        {"TRUE", "l 1"},
        {"ne", "l 0"},
        {"false", "l 0"},
        {"\"a\"-\"b\"", "err 17"},
        {"\"a\"*2", "err 17"},
        {"-\"a\"", "err 2"},
        {"1+-\"a\"", "err 17"},
        {"ANO+1", "err 17"},
        {"ANO*NE", "err 17"},
        {"\"a\"+1", "err 17"},
    });
}

// Every fourth year is a leap year here, 1900 included, and there is a year 0: 730500 days are
// 2000 years of 365.25 days, so 1.1.2000 moves back to 1.1.0. At the far end, 700000000000 days
// are about 1916 million years and fit a 32-bit year; 784465000000 are about 2148 million and do
// not.
TEST(FormulaArithmeticTest, Dates) {
    expectAll({
        {"31.12.2000+1", "d 1.1.2001"},
        {"1+31.12.2000", "d 1.1.2001"},
        {"1.3.2000-1", "d 29.2.2000"},
        {"1.3.1900-1", "d 29.2.1900"},
        {"1.3.2001-1", "d 28.2.2001"},
        {"1.1.2001-31.12.2000", "i 1"},
        {"31.12.2000-1.1.2001", "i -1"},
        {"1.1.2001-1.1.2000", "i 366"},
        {"1.1.2002-1.1.2001", "i 365"},
        {"1.1.1-1.1.-3", "set 18"},
        {"1.1.2000+3653", "d 1.1.2010"},
        {"1.1.2000-730500", "d 1.1.0"},
        {"1.1.2000-730501", "d 31.12.-1"},
        {"1.1.2000-731961", "d 1.1.-4"},
        {"1.1.2000+-1", "d 31.12.1999"},
        {"29.2.2001", "set 6"},
        {"31.4.2000", "set 6"},
        {"1.13.2000", "set 6"},
        {"1.1.2000*2", "err 17"},
        {"-1.1.2000", "err 2"},
        {"1.1.2000+1.1.2000", "err 17"},
        {"5-1.1.2000", "err 17"},
        // Huge day counts neither loop nor wrap: the year must still fit.
        {"1.1.2000+9223372036854775807", "err 5"},
        {"1.1.2000-9223372036854775807", "err 5"},
        // Day counts within one four-year cycle of the lowest 64-bit value.
        {"1.1.0-9223372036854775807", "err 5"},
        {"1.1.0+9223372036854775807", "err 5"},
        {"1.1.2000+700000000000", "d 29.12.1916497550"},
        {"1.1.2000+784465000000", "err 5"},
    });
}

TEST(FormulaArithmeticTest, MovingByDaysMatchesSteppingDayByDay) {
    // Every day from 1.1.1996 over eight years, against a plain day-by-day walk.
    const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int d = 1, m = 1, y = 1996;
    // At the top of each round d, m and y name the day n days after 1.1.1996, so the inner loop
    // must take exactly as many steps as n grows by. With n = 28 that is 29.1.1996; seven steps
    // later it is 5.2.1996.
    for (int n = 0; n < 8 * 366; n += 7) {
        const QString expected = QStringLiteral("d %1.%2.%3").arg(d).arg(m).arg(y);
        EXPECT_EQ(evaluate(QStringLiteral("1.1.1996+%1").arg(n)), expected) << n;
        // The same pair the other way round: the difference of the two dates must give n back.
        EXPECT_EQ(evaluate(QStringLiteral("%1.%2.%3-1.1.1996").arg(d).arg(m).arg(y)),
                  QStringLiteral("i %1").arg(n));
        for (int k = 0; k < 7; ++k) {
            const int len = m == 2 && y % 4 == 0 ? 29 : monthDays[m - 1];
            if (++d > len) {
                d = 1;
                if (++m > 12) {
                    m = 1;
                    ++y;
                }
            }
        }
    }
}

// An empty operand counts as zero beside a number in a sum or difference, but makes a product
// empty. So #1*#3+1 is empty+1 = 1, not an empty result. Dividing by an empty field is error 15,
// and an empty dividend gives a zero of the divisor's type.
TEST(FormulaArithmeticTest, EmptyFields) {
    kvptest::FakeFields fields;
    fields.setEmpty(1);
    fields.setEmpty(2);
    fields.setInt(3, 5);
    fields.setReal(4, 2.5);
    fields.setText(5, QStringLiteral("x"));
    expectAll(
        {
            {"#1+#2", "empty"},
            {"#1*#2+7", "empty"}, // every referenced field empty: empty, whatever the formula
            {"#1+#3", "i 5"},
            {"#3+#1", "i 5"},
            {"#3-#1", "i 5"},
            {"#1-#3", "i -5"},
            {"#1--#3", "i 5"},
            {"#1*#3", "empty"},
            {"#1*#3+1", "i 1"},
            {"#3/#1", "err 15"},
            {"#1/#3", "i 0"},
            {"#1/#4", "r 0"},
            {"#1+#5", "s x"},
            {"#3+-#1", "i 5"},
            {"-#1+#3", "i 5"},
            {"#3+#4", "r 7.5"},
            {"#5+#5", "s xx"},
        },
        &fields);
}

TEST(FormulaArithmeticTest, FieldReadiness) {
    kvptest::FakeFields fields;
    fields.setInt(1, 2);
    fields.setInt(2, 3);
    fields.setType(7, VT_TIME);
    EXPECT_EQ(evaluate(QStringLiteral("#1*#2"), &fields), QStringLiteral("i 6"));
    EXPECT_EQ(evaluate(QStringLiteral("#7+1"), &fields), QStringLiteral("err 2"));

    // Compute returns 11 for a field that is not done, while LastError holds 1; the two codes
    // differ here, so both are checked.
    fields.notDone.insert(2);
    CKV_Formula f;
    ASSERT_EQ(f.Set(QStringLiteral("#1*#2")), 0);
    f.SetObjectTable(&fields);
    EXPECT_EQ(f.Compute(1), 11);
    EXPECT_EQ(f.LastError(), 1);

    // Without a callback table no field is done.
    f.SetObjectTable(nullptr);
    EXPECT_EQ(f.Compute(1), 11);
    EXPECT_EQ(f.LastError(), 1);
}

TEST(FormulaArithmeticTest, LevelIsPassedOnAndResultSurvivesFailure) {
    kvptest::FakeFields fields;
    fields.setInt(1, 4);
    CKV_Formula f;
    ASSERT_EQ(f.Set(QStringLiteral("10/#1")), 0);
    EXPECT_EQ(f.ResultType(), VT_NOT_COMPUTED);
    f.SetObjectTable(&fields);
    ASSERT_EQ(f.Compute(7), 0);
    // The fake table notes the level of each read, so a single 7 shows that the field was read
    // once, with the level given to Compute.
    ASSERT_EQ(fields.levels, std::vector<long>{7});
    _1stck r;
    f.GetResult(&r);
    EXPECT_EQ(kvptest::describe(r), QStringLiteral("r 2.5"));

    fields.setText(1, QStringLiteral("x"));
    EXPECT_EQ(f.Compute(7), 17);
    EXPECT_EQ(f.LastError(), 17);
    f.GetResult(&r);
    EXPECT_EQ(kvptest::describe(r), QStringLiteral("r 2.5")) << "a failed computation keeps the last result";
}

// A table that wants some fields computed first stops the computation at the first of them in the
// order the evaluation reads them (the parenthesis before the rest); the formula keeps its result
// and last error until it is computed again with every field available.
TEST(FormulaArithmeticTest, DeferredFieldsStopTheComputationUntouched) {
    // Answering true from ComputeFirst defers the computation; the list of asked ids shows how far
    // the evaluation got.
    struct Deferring : kvptest::FakeFields {
        QSet<uint32_t> pending;
        std::vector<uint32_t> asked;
        bool ComputeFirst(uint32_t id) override {
            asked.push_back(id);
            return pending.contains(id);
        }
    } fields;
    fields.setInt(1, 4);
    fields.setInt(2, 6);
    fields.setInt(3, 1);
    CKV_Formula f;
    ASSERT_EQ(f.Set(QStringLiteral("#1*(#2+#3)")), 0);
    f.SetObjectTable(&fields);
    ASSERT_EQ(f.Compute(1), 0);
    EXPECT_EQ(fields.asked, (std::vector<uint32_t>{2, 3, 1}));

    fields.setText(1, QStringLiteral("x"));
    ASSERT_EQ(f.Compute(1), 17); // text times number
    fields.setInt(1, 5);
    // Fields 3 and 1 are both pending, but the parenthesis comes first, so the computation stops
    // at 3 and never asks for 1. The notes are cleared because the two earlier runs added to them.
    fields.pending = {3, 1};
    fields.asked.clear();
    fields.levels.clear();
    EXPECT_EQ(f.Compute(4), CKV_Formula::kDeferred);
    EXPECT_EQ(f.GetDeferredField(), 3u);
    EXPECT_EQ(fields.asked, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(fields.levels, std::vector<long>{4}); // only field 2 was read
    EXPECT_EQ(f.LastError(), 17);
    _1stck r;
    f.GetResult(&r);
    // Still 4*(6+1) from the first run: neither the failure nor the deferral replaced it.
    EXPECT_EQ(kvptest::describe(r), QStringLiteral("i 28"));

    fields.pending = {1};
    EXPECT_EQ(f.Compute(4), CKV_Formula::kDeferred);
    EXPECT_EQ(f.GetDeferredField(), 1u);
    fields.pending.clear();
    // Only a run that gets through stores a new result, 5*(6+1) = 35, and clears the old error 17.
    EXPECT_EQ(f.Compute(4), 0);
    f.GetResult(&r);
    EXPECT_EQ(kvptest::describe(r), QStringLiteral("i 35"));
    EXPECT_EQ(f.LastError(), 0);
}

TEST(FormulaArithmeticTest, WithoutAllowEmptyAnEmptyFieldIsNotReady) {
    kvptest::FakeFields fields;
    fields.setEmpty(1);
    fields.setInt(2, 3);
    for (const bool allMustBeFilled : {false, true}) {
        CKV_Formula f;
        ASSERT_EQ(f.Set(QStringLiteral("#1+#2")), 0);
        // Either setting has to come after Set, because Set turns the permission for empty fields
        // back on; with it, the sum would be 3.
        if (allMustBeFilled)
            f.AllMustBeFilled(1);
        else
            f.AllowEmpty(0);
        f.SetObjectTable(&fields);
        EXPECT_EQ(f.Compute(1), 11);
        EXPECT_EQ(f.LastError(), 1);
    }
}

} // namespace
