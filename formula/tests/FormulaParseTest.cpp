/*
 * Pins down how CKV_Formula reads a text and which code it gives when it refuses one. The table
 * tests build a fresh object per text, so the "set" or "err" prefix tells whether Set or Compute
 * refused it. The other tests keep one object and call Set, Compute and GetResult in that order,
 * to check limits, recorded references and what survives a failed call.
 */
#include "formula/tests/FormulaTestSupport.h"

#include <gtest/gtest.h>

using kvptest::Case;
using kvptest::evaluate;
using kvptest::expectAll;

namespace {

// Blanks outside quotes vanish before numbers are read, so "1 2" is the integer 12, while the
// quoted "  x  " keeps its four and has length 5. A tab is no blank and gives 11. The order of
// parentheses counts as well as their number: ")(" is balanced in count but still gives 13.
TEST(FormulaParseTest, NormalisingKeepsLiteralsAndDropsBlanks) {
    expectAll({
        {"sin(1.0)", "r 0.841470984807897"},
        {"SIN(1.0)", "r 0.841470984807897"},
        {"sin (1.0)", "r 0.841470984807897"},
        {" 1 +  2 ", "i 3"},
        {"1 2", "i 12"},
        {"\"a (b) č\"", "s a (b) č"},
        {"strlen(\"  x  \")", "i 5"},
        {"1\t+2", "set 11"},
        {"1+č", "set 11"},
        {"1;2", "set 11"},
        {"\"abc", "set 14"},
        {"\"a\\\"", "set 14"},
        {"(1", "set 12"},
        {"SIN((1.0)", "set 12"},
        {"1)", "set 13"},
        {")(", "set 13"},
        {"", "set 17"},
        {"   ", "set 17"},
        {"1+", "set 17"},
        {"-", "set 17"},
        {"2*", "set 17"},
        {"(1+)", "set 17"},
    });
}

// A bare SIN parses and fails only in Compute, while POW(2) is already refused by Set, both with
// 7. Commas count only directly inside a call's own parentheses, hence 17 for SUM((1,2),3). IF
// takes its second argument when the condition is 0 and its third when it is 1:
// IF(0,1,2)+IF(1,1,2)*10 is 1 + 2*10 = 21.
TEST(FormulaParseTest, Structure) {
    expectAll({
        {"1,5", "set 17"},
        {"(1,2)", "set 17"},
        {"POW(2)", "set 7"},
        {"POW(2,3,4)", "set 7"},
        {"PI", "r 3.14159265358979"},
        {"PI()", "set 17"},
        {"PI(1)", "set 7"},
        {"SIN", "err 7"},
        {"SIN(1)", "err 4"},
        {"2(3)", "set 17"},
        {"(1)(2)", "set 17"},
        {"SIN(1.0)(2.0)", "set 17"},
        {"POW(2,)", "set 17"},
        {"POW(,2)", "set 17"},
        {"POW(2,,3)", "set 17"},
        {"SUM(1,2)3", "set 17"},
        {"1 ANO", "set 17"},
        {"SUM((1,2),3)", "set 17"},
        {"SUM(1,(2+3)*2)", "i 11"},
        {"SUM(1,POW(2,3),-4)", "i 5"},
        {"-SUM(1,2)*2", "i -6"},
        {"IF(0,1,2)+IF(1,1,2)*10", "i 21"},
        {"X", "set 18"},
        {"1.2.3.4", "set 17"},
        {"_", "set 18"},
        {"#", "set 3"},
        {"#A", "set 3"},
        {"#1234567890", "set 3"},
        {"ATN2(1.0,1.0)", "r 0.785398163397448"},
        {"SINH(0.0)+SIN(0.0)", "r 0"},
    });
}

// The sign after E belongs to the number, so 1E+2+1 is 100 + 1 = 101. Values out of range are no
// parse errors: a too large integer stops at the 64-bit maximum and a too large real becomes
// infinity. A three-digit day or a five-digit year no longer reads as a date and gives 17.
TEST(FormulaParseTest, Literals) {
    // The tokeniser takes the longest piece that reads as a number, a date or a logical word.
    expectAll({
        {"12", "i 12"},
        {"1.5", "r 1.5"},
        {"1.", "r 1"},
        {".5", "r 0.5"},
        {"1E5", "r 100000"},
        {"1.5E+2", "r 150"},
        {"1E-2", "r 0.01"},
        {"1E+2+1", "r 101"},
        {"2E", "set 18"},
        {"1.1.2000", "d 1.1.2000"},
        {"01.02.2000", "d 1.2.2000"},
        {"1.1.1", "d 1.1.1"},
        {"1.10.20001", "set 17"},
        {"123.1.2000", "set 17"},
        {"YES", "l 1"},
        {"NO", "l 0"},
        {"NE", "l 0"},
        {"99999999999999999999", "i 9223372036854775807"},
        {"1E999", "r inf"},
    });
}

TEST(FormulaParseTest, FieldReferences) {
    CKV_Formula f;
    // Each occurrence counts as a dependency, so #1 used twice makes four entries, kept in text
    // order. Nine digits are the longest id accepted.
    ASSERT_EQ(f.Set(QStringLiteral("#1+#1*#0-#999999999")), 0);
    ASSERT_EQ(f.Dependencies(), 4);
    EXPECT_EQ(f.GetDep(0), 1u);
    EXPECT_EQ(f.GetDep(1), 1u);
    EXPECT_EQ(f.GetDep(2), 0u);
    EXPECT_EQ(f.GetDep(3), 999999999u);
    // An index past the end or below zero gives 0xFFFFFFFF, which a nine-digit id cannot reach.
    EXPECT_EQ(f.GetDep(4), 0xFFFFFFFFu);
    EXPECT_EQ(f.GetDep(-1), 0xFFFFFFFFu);
}

// The head usually holds the first element, so n copies of part make n + 1 elements: "#1" with 62
// times "+#1" has 63 operands.
QString repeat(const QString& head, const QString& part, int n, const QString& tail = {}) {
    QString s = head;
    for (int i = 0; i < n; ++i)
        s += part;
    return s + tail;
}

// Each limit is tried at the last accepted size and one step beyond, so a table that grows or
// shrinks by one entry fails here.
TEST(FormulaParseTest, Limits) {
    // Text length: 511 characters parse, 512 leave the previous formula in place.
    CKV_Formula f;
    ASSERT_EQ(f.Set(QStringLiteral("2+3")), 0);
    // One digit and 510 blanks make 511 characters. The length is checked with the blanks still
    // in, so one more blank gives 10 although only "1" would remain.
    const QString longest = QStringLiteral("1") + QString(510, u' ');
    EXPECT_EQ(f.Set(longest), 0);
    EXPECT_EQ(f.Set(longest + u' '), 10);
    // The long text has replaced 2+3 by now, so it is set again; a result of 5 and not 1 then
    // proves which formula survived.
    ASSERT_EQ(f.Set(QStringLiteral("2+3")), 0);
    EXPECT_EQ(f.Set(longest + u' '), 10);
    EXPECT_TRUE(f.IsReady());
    ASSERT_EQ(f.Compute(1), 0);
    _1stck r;
    f.GetResult(&r);
    EXPECT_EQ(r.integer, 5);

    // 63 operands in one node; the 64th is too many.
    kvptest::FakeFields fields;
    // Field 1 has no value yet, so the sum is empty; only the number of operands matters here.
    EXPECT_EQ(evaluate(repeat(QStringLiteral("#1"), QStringLiteral("+#1"), 62), &fields),
              QStringLiteral("empty"));
    EXPECT_EQ(evaluate(repeat(QStringLiteral("#1"), QStringLiteral("+#1"), 63), &fields),
              QStringLiteral("set 10"));
    // 64 constants over three nodes; the 65th overflows the table (reported as an internal error).
    const QString ones32 = QStringLiteral("(") + repeat(QStringLiteral("1"), QStringLiteral("+1"), 31) + u')';
    // A group in parentheses is one operand of the outer formula, so no node comes near its limit
    // of 63 and only the constant table fills up.
    EXPECT_EQ(evaluate(ones32 + u'+' + ones32), QStringLiteral("i 64"));
    EXPECT_EQ(evaluate(ones32 + u'+' + ones32 + QStringLiteral("+1")), QStringLiteral("set 2"));
    // 64 references; the 65th is too many.
    const QString refs32 =
        QStringLiteral("(") + repeat(QStringLiteral("#1"), QStringLiteral("+#1"), 31) + u')';
    // With field 1 set to 1, the sum equals the number of references read.
    fields.setInt(1, 1);
    EXPECT_EQ(evaluate(refs32 + u'+' + refs32, &fields), QStringLiteral("i 64"));
    EXPECT_EQ(evaluate(refs32 + u'+' + refs32 + QStringLiteral("+#1"), &fields), QStringLiteral("set 10"));
    // 64 nodes: 63 nested parentheses and the whole formula; one more pair is too many.
    EXPECT_EQ(evaluate(repeat({}, QStringLiteral("("), 63, QStringLiteral("7")) + QString(63, u')')),
              QStringLiteral("i 7"));
    EXPECT_EQ(evaluate(repeat({}, QStringLiteral("("), 64, QStringLiteral("7")) + QString(64, u')')),
              QStringLiteral("set 10"));
    // 32 arguments in one call.
    const QString args32 = repeat(QStringLiteral("SUM(1"), QStringLiteral(",1"), 31, QStringLiteral(")"));
    EXPECT_EQ(evaluate(args32), QStringLiteral("i 32"));
    // The 33rd argument is reported as a wrong parameter count, not as a formula that is too long.
    EXPECT_EQ(evaluate(repeat(QStringLiteral("SUM(1"), QStringLiteral(",1"), 32, QStringLiteral(")"))),
              QStringLiteral("set 7"));
}

// A new object reports last error 1, and Reset changes that to 0. Compute without a formula
// returns 11.
TEST(FormulaParseTest, StateAcrossCalls) {
    CKV_Formula f;
    EXPECT_FALSE(f.IsReady());
    EXPECT_EQ(f.LastError(), 1);
    EXPECT_EQ(f.ResultType(), VT_EMPTY);
    EXPECT_EQ(f.Compute(1), 11);

    EXPECT_EQ(f.Set(QStringLiteral("1+")), 17);
    EXPECT_FALSE(f.IsReady());
    EXPECT_EQ(f.LastError(), 1) << "Set leaves the last error alone";
    ASSERT_EQ(f.Set("\"\xE8\" + \"x\""), 0) << "byte strings are Windows-1250";
    ASSERT_EQ(f.Compute(1), 0);
    _1stck r;
    f.GetResult(&r);
    EXPECT_EQ(r.text, QStringLiteral("čx"));

    f.Reset();
    EXPECT_FALSE(f.IsReady());
    EXPECT_EQ(f.Dependencies(), 0);
    EXPECT_EQ(f.LastError(), 0);
    _1stck none;
    // Preset to another type, so a GetResult that left its argument untouched would fail the
    // check.
    none.type = VT_INT;
    f.GetResult(&none);
    EXPECT_EQ(none.type, VT_EMPTY);
}

// Codes outside 0 to 18, tried with 19 and -1, share one text but still show their own number.
TEST(FormulaParseTest, ErrorStrings) {
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "[0]: OK."},
                 {1, "[1]: nepřipraven."},
                 {2, "[2]: interní chyba."},
                 {3, "[3]: externí chyba."},
                 {4, "[4]: špatný parametr ve funkci."},
                 {5, "[5]: hodnota mimo rozsah."},
                 {6, "[6]: neplatné datum."},
                 {7, "[7]: špatný počet parametrů ve funkci."},
                 {8, "[8]: volání neimplementované funkce."},
                 {9, "[9]: typy nejsou kompatibilní."},
                 {10, "[10]: vzorec příliš dlouhý."},
                 {11, "[11]: neplatné znaky ve vzorci."},
                 {12, "[12]: chybí zavírací závorka."},
                 {13, "[13]: chybí otvírací závorka."},
                 {14, "[14]: chybí uvozovka."},
                 {15, "[15]: dělení nulou."},
                 {16, "[16]: příliš mnoho konstant."},
                 {17, "[17]: vadná syntaxe."},
                 {18, "[18]: neočekávaný výraz ve vzorci."},
                 {19, "[19]: jiná chyba."},
                 {-1, "[-1]: jiná chyba."}};
    for (const auto& c : cases) {
        QString s;
        CKV_Formula::GetErrorString(&s, c.code);
        EXPECT_EQ(s, QString::fromUtf8(c.text));
    }
}

TEST(FormulaParseTest, NumberAndLogicText) {
    QString s;
    // Written as a subtraction because 9223372036854775808 does not fit a long long literal.
    CKV_Formula::Int64ToCString(&s, -9223372036854775807LL - 1);
    EXPECT_EQ(s, QStringLiteral("-9223372036854775808"));
    char buffer[8];
    // The size 4 counts characters without the ending zero: "-123" takes five bytes of the buffer.
    CKV_Formula::Int64Tochar(buffer, 4, -123456);
    EXPECT_STREQ(buffer, "-123");
    CKV_Formula::GetLogicString(&s, 5);
    EXPECT_EQ(s, QStringLiteral("Ano"));
    CKV_Formula::GetLogicString(&s, 0);
    EXPECT_EQ(s, QStringLiteral("Ne"));
    // Here the size includes the ending zero, so 3 leaves room for two letters, unlike in
    // Int64Tochar.
    CKV_Formula::GetLogicString(buffer, 3, 1);
    EXPECT_STREQ(buffer, "An");
}

} // namespace
