/*
 * Checks how field text becomes a typed value and how a typed value becomes text again, then how
 * whole fields combine the two. The first three tests call the static conversions of C_ITextColumn
 * with tables of cases. The last one drives a text field through typed text, a good formula, a
 * broken formula and none, where each step starts from the state the previous one left.
 */
#include "FieldTestSupport.h"

#include <QDate>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Numbers are read from the front of the text, so "12abc" gives 12 and "abc" gives 0, while empty
// text gives no value at all. Logic words must match as a whole but in any of the letter cases
// listed.
TEST(FieldValue, ParseValueByType) {
    struct Case {
        unsigned type;
        const char* text;
        int wantType;
        long long integer;
        double real;
        int logic;
    };
    const Case cases[] = {
        {VT_INT, "12abc", VT_INT, 12, 0, 0},
        {VT_INT, "  -42", VT_INT, -42, 0, 0},
        {VT_INT, "abc", VT_INT, 0, 0, 0},
        {VT_INT, "", VT_EMPTY, 0, 0, 0},
        {VT_REAL, "7.5", VT_REAL, 0, 7.5, 0},
        {VT_REAL, "7,25", VT_REAL, 0, 7.25, 0}, // a decimal comma as the user types it
        {VT_REAL, "x1", VT_REAL, 0, 0.0, 0},
        {VT_LOGIC, "ANO", VT_LOGIC, 0, 0, 1},
        {VT_LOGIC, "True", VT_LOGIC, 0, 0, 1},
        {VT_LOGIC, "ne", VT_LOGIC, 0, 0, 0},
        {VT_LOGIC, "Ano ", VT_EMPTY, 0, 0, 0}, // matched whole
        {VT_LOGIC, "snad", VT_EMPTY, 0, 0, 0},
        {VT_EMPTY, "cokoli", VT_EMPTY, 0, 0, 0},
        {VT_TIME, "10:00:00", VT_EMPTY, 0, 0, 0},
        {VT_NOT_COMPUTED, "1", VT_EMPTY, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " '" << c.text << "'");
        _1stck v;
        v.type = 77; // whatever a caller's value held before
        C_ITextColumn::ParseValue(&v, c.type, QString::fromUtf8(c.text));
        ASSERT_EQ(v.type, c.wantType);
        // Only the member that belongs to the resulting type is compared; for VT_EMPTY the type
        // alone matters.
        if (c.wantType == VT_INT) {
            EXPECT_EQ(v.integer, c.integer);
        } else if (c.wantType == VT_REAL) {
            EXPECT_DOUBLE_EQ(v.real, c.real);
        } else if (c.wantType == VT_LOGIC) {
            EXPECT_EQ(v.logic, c.logic);
        }
    }

    _1stck text;
    C_ITextColumn::ParseValue(&text, VT_STRING, "");
    EXPECT_EQ(text.type, VT_STRING); // a text field's empty text is a text
    // 511 characters is the longest text accepted; one more yields an empty value, not a shortened
    // text.
    C_ITextColumn::ParseValue(&text, VT_STRING, QString(511, 'a'));
    EXPECT_EQ(text.type, VT_STRING);
    C_ITextColumn::ParseValue(&text, VT_STRING, QString(512, 'a'));
    EXPECT_EQ(text.type, VT_EMPTY);
}

TEST(FieldValue, ParseDates) {
    // A date typed without a year, such as "3.4", takes the current one, so the expected year
    // cannot be a constant.
    const int year = QDate::currentDate().year();
    struct Case {
        const char* text;
        bool valid;
        int day, month, year;
    };
    // The day is checked against the month and leap year: 29.2 passes in 2024 and fails in 2023.
    // An oversized day number must be rejected too, not wrapped into range.
    const Case cases[] = {
        {"24.12.2026", true, 24, 12, 2026}, {"3.4", true, 3, 4, year},
        {" 1. 2. 1999", true, 1, 2, 1999},  {"29.2.2024", true, 29, 2, 2024},
        {"29.2.2023", false, 0, 0, 0},      {"31.4.2020", false, 0, 0, 0},
        {"32.1.2020", false, 0, 0, 0},      {"1.13.2020", false, 0, 0, 0},
        {"0.1.2020", false, 0, 0, 0},       {"15", false, 0, 0, 0},
        {"zítra", false, 0, 0, 0},          {"99999999999.1.2020", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        _1stck v;
        C_ITextColumn::ParseValue(&v, VT_DATE, QString::fromUtf8(c.text));
        if (!c.valid) {
            EXPECT_EQ(v.type, VT_EMPTY);
            continue;
        }
        ASSERT_EQ(v.type, VT_DATE);
        EXPECT_EQ(v.date.day, c.day);
        EXPECT_EQ(v.date.month, c.month);
        EXPECT_EQ(v.date.year, c.year);
    }
}

TEST(FieldValue, FormatValueByType) {
    auto make = [](int type) {
        _1stck v;
        v.type = type;
        return v;
    };
    struct Case {
        _1stck value;
        const char* text;
    };
    std::vector<Case> cases;
    // Each case stores a copy of the value, so the same variable can be changed and added again.
    auto add = [&](_1stck v, const char* t) { cases.push_back({v, t}); };
    add(make(VT_EMPTY), "");
    _1stck v = make(VT_INT);
    v.integer = -1234;
    add(v, "-1234");
    // The lowest 64-bit integer has no positive counterpart, so formatting by negating first would
    // overflow.
    v.integer = LLONG_MIN;
    add(v, "-9223372036854775808");
    v = make(VT_REAL);
    // A whole real prints without decimals, any other with two, rounded: 1234.567 becomes
    // "1234.57".
    v.real = 7;
    add(v, "7");
    v.real = 7.5;
    add(v, "7.50");
    v.real = 1234.567;
    add(v, "1234.57");
    // Rounds to zero but keeps its sign, and loses its decimals like a whole number.
    v.real = -0.001;
    add(v, "-0");
    // The day is padded to two digits and the year to four, but the month is not padded.
    v = make(VT_DATE);
    v.date = {3, 4, 2021};
    add(v, "03.4.2021");
    v.date = {24, 12, 999};
    add(v, "24.12.0999");
    v = make(VT_STRING);
    v.text = "abc";
    add(v, "abc");
    v = make(VT_LOGIC);
    v.logic = 1;
    add(v, "Ano");
    v.logic = 0;
    add(v, "Ne");
    v = make(VT_TIME);
    v.time = {9, 5, 7};
    add(v, "09:05:07");
    v = make(VT_DATETIME);
    v.date = {1, 1, 2000};
    v.time = {23, 59, 0};
    add(v, "01.1.2000 23:59:00");
    // A type with no text form yields this error text instead of an empty string.
    add(make(VT_NOT_COMPUTED), "##ERR: Neznamy typ##");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(C_ITextColumn::FormatValue(c.value), QString::fromUtf8(c.text));
    }
}

// A field's value as the formula engine reads it: typed text without a formula, the result with one.
TEST(FieldValue, TextFieldValueAndDisplay) {
    C_ISingleText f;
    f.SetValueType(VT_REAL);
    f.SetText("2,5");
    _1stck v;
    f.GetValue(&v);
    ASSERT_EQ(v.type, VT_REAL);
    EXPECT_DOUBLE_EQ(v.real, 2.5);

    // SetFormula returns 0 when the formula parses. Compute then stores the result as the field's
    // text, formatted like any real, hence "2.50".
    ASSERT_EQ(f.SetFormula("1+1.5"), 0);
    f.Compute(nullptr, 1);
    EXPECT_EQ(f.GetText(), "2.50");
    f.GetValue(&v);
    EXPECT_DOUBLE_EQ(v.real, 2.5);

    // An error shows as the field's text; removing the formula empties it.
    EXPECT_NE(f.SetFormula("1+"), 0);
    // A formula that fails to parse is still kept, so the field counts as computed and stays
    // closed to typing although it is not ready to run.
    EXPECT_TRUE(f.HasFormula());
    EXPECT_FALSE(f.IsFormulaReady());
    EXPECT_FALSE(f.IsEditable());
    f.Compute(nullptr, 1);
    EXPECT_TRUE(f.GetText().startsWith("[17]: ")) << f.GetText().toStdString();
    EXPECT_EQ(f.SetFormula(""), 0);
    EXPECT_FALSE(f.HasFormula());
    EXPECT_EQ(f.GetText(), "");

    C_ICheckBox check;
    // A new check box starts checked, so clearing it shows that the value follows the member.
    check.m_bChecked = 0;
    check.GetValue(&v);
    EXPECT_EQ(v.type, VT_LOGIC);
    EXPECT_EQ(v.logic, 0);
    EXPECT_EQ(check.GetValueType(), unsigned(VT_STRING)); // the stored type, whatever the value
}

} // namespace
