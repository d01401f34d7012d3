/*
 * Runs 40000 generated texts through one CKV_Formula and checks that each call ends in a known
 * code and each computed value has a known type. Generator makes the texts, from plain noise to
 * well-formed expressions, and mixedFields answers their #n references with extreme, damaged and
 * missing values. Each text goes through Set, then Compute with the field table attached, then the
 * checks on result and dependencies. The fixed seed brings a failing text back on the next run of
 * the same build.
 */
#include "formula/tests/FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Fields of every kind the document can answer, including types the engine refuses and fields
// that are not ready.
kvptest::FakeFields mixedFields() {
    kvptest::FakeFields fields;
    fields.setEmpty(1);
    // The two ends of the 64-bit range, so that adding to #2 or negating #3 leaves it.
    fields.setInt(2, 9223372036854775807LL);
    fields.setInt(3, -9223372036854775807LL - 1);
    // Doubling this value already passes the largest double.
    fields.setReal(4, 1e308);
    fields.setText(5, QStringLiteral("Žluťoučký \"kůň\""));
    _1stck date;
    date.type = VT_DATE;
    date.date.day = 31;
    date.date.month = 12;
    date.date.year = 10000;
    // The map stores a copy, so the same record can be changed below and stored again as field 7.
    fields.values[6] = date;
    date.date.day = -7; // garbage from a damaged field
    date.date.month = 99;
    date.date.year = 2147483647;
    fields.values[7] = date;
    _1stck logic;
    logic.type = VT_LOGIC;
    logic.logic = 1;
    fields.values[8] = logic;
    // Only the type is set; no value goes with it.
    fields.setType(9, VT_TIME);
    // A zero that is known only in Compute, for divisions and moduli by a field.
    fields.setInt(10, 0);
    // Field 11 has no value either; it differs from an unknown id only in that IsDone answers
    // false.
    fields.notDone.insert(11);
    return fields;
}

// All choices come from one stream of random numbers, so an added or removed pick, or a longer
// table, changes the texts that follow it.
class Generator {
public:
    explicit Generator(uint32_t seed) : m_rng(seed) {}

    QString formula() {
        QString s;
        // One text in ten is noise, one in ten deep nesting and four in ten are well-formed; the
        // last four in ten are loose tokens.
        const int kind = pick(10);
        if (kind == 0)
            return noise();
        if (kind == 1)
            return deepNesting();
        if (kind < 6)
            return expression(0);
        const int tokens = 1 + pick(40);
        // The bound of 520 lies above the limit of 511 characters, so some token strings are long
        // enough to be refused for their length.
        for (int i = 0; i < tokens && s.size() < 520; ++i)
            s += token();
        return s;
    }

private:
    // Gives 0 to n - 1. n must be above zero, and the unsigned modulus keeps the result from
    // turning negative.
    int pick(int n) { return int(m_rng() % uint32_t(n)); }

    QString token() {
        // The order matters: call arguments are drawn with pick(34) from the first 34 entries,
        // which are the literals and the references up to the lone "#". A new operand belongs
        // among them, and both uses of 34 must then grow with the table.
        static const char* const atoms[] = {
            "1",
            "0",
            "42",
            "9223372036854775807",
            "99999999999999999999",
            "2.5",
            "1E308",
            "1E-320",
            "1.5E+3",
            "0.0",
            "31.12.2000",
            "29.2.2000",
            "1.1.1",
            "ANO",
            "ne",
            "TRUE",
            "\"ab\"",
            "\"\\\"\"",
            "\"C:\\\\\"",
            "\"\"",
            "#1",
            "#2",
            "#3",
            "#4",
            "#5",
            "#6",
            "#7",
            "#8",
            "#9",
            "#10",
            "#11",
            "#0",
            "#999999999",
            "#",
            "#1234567890",
            "+",
            "-",
            "*",
            "/",
            "(",
            ")",
            ",",
            " ",
            "E",
            ".",
            "_",
            "\"",
            "\\",
            "\t",
            "č",
            "PI",
            "TODAY",
            "TIME",
            "--",
            "))",
            "((",
        };
        static const char* const functions[] = {
            "POW",       "SIN",       "COS",      "TAN",      "COTAN",  "ASIN",   "ACOS",    "ATN",
            "ATN2",      "ACTN",      "ACTN2",    "LN",       "LOG10",  "EXP",    "SQRE",    "SQRT",
            "SINH",      "COSH",      "TANH",     "SGN",      "TRUNC",  "AND",    "OR",      "NAND",
            "NOR",       "NXOR",      "XOR",      "NOT",      "ISODD",  "ISEVEN", "LOGIC",   "STRING",
            "INT",       "REAL",      "DATE",     "DAY",      "MONTH",  "YEAR",   "AVERAGE", "SUM",
            "MUL",       "POLY",      "ABS",      "DG2RAD",   "RAD2DG", "IF",     "MOD",     "STRLEN",
            "STRCUT",    "STRCHAR",   "STRLEFT",  "STRRIGHT", "STR2UP", "STR2LO", "LTRIM",   "RTRIM",
            "TRIM",      "CAPITAL",   "STRVALID", "EQ",       "LESS",   "LESSEQ", "GRTR",    "GRTREQ",
            "MONTHDAYS", "TODAY",     "TIME",     "FACTORL",  "PI",     "RANDOM", "TYPE",    "ROUND",
            "ROUNDUP",   "NUMTOTEXT",
        };
        // One token in four is a whole call. The argument count is drawn without regard to the
        // function, so wrong counts and wrong types turn up as well.
        if (pick(4) == 0) {
            // A call with a few arguments, which makes well-formed trees likely.
            QString call = QString::fromLatin1(functions[pick(std::size(functions))]) + u'(';
            const int args = 1 + pick(4);
            for (int a = 0; a < args; ++a) {
                if (a)
                    call += u',';
                call += QString::fromUtf8(atoms[pick(34)]);
                if (pick(2))
                    call += QString::fromLatin1("+-*/")[pick(4)] + QString::fromUtf8(atoms[pick(34)]);
            }
            return call + u')';
        }
        return QString::fromUtf8(atoms[pick(std::size(atoms))]);
    }

    // A well-formed expression, so that most texts reach the evaluator.
    QString expression(int depth) {
        QString s = term(depth);
        // Up to four more terms follow near the top but at most one below depth 3, which keeps the
        // text from growing out of hand.
        const int more = pick(depth > 3 ? 2 : 5);
        for (int i = 0; i < more; ++i)
            s += QString::fromLatin1("+-*/")[pick(4)] + term(depth);
        return s;
    }

    QString term(int depth) {
        static const char* const values[] = {"1",  "7",  "2.5", "0.0", "1.1.2000", "ANO", "\"ab\"", "#1",
                                             "#2", "#4", "#5",  "#6",  "#8",       "#10", "PI",     "TODAY"};
        static const char* const calls[] = {"SUM",    "IF",        "POW",   "STRING", "INT",     "REAL",
                                            "STRCUT", "EQ",        "LESS",  "AND",    "MUL",     "AVERAGE",
                                            "DATE",   "NUMTOTEXT", "TRUNC", "ROUND",  "STRLEFT", "TYPE"};
        QString sign = pick(4) == 0 ? QStringLiteral("-") : QString();
        // Beyond depth 4 only plain values are left. This ends the recursion, as expression and
        // term call each other with depth + 1. Kinds 0 and 3 both give a plain value, 1 gives
        // parentheses and 2 a call.
        const int kind = depth > 4 ? 0 : pick(4);
        if (kind == 1)
            return sign + u'(' + expression(depth + 1) + u')';
        if (kind == 2) {
            QString call = QString::fromLatin1(calls[pick(std::size(calls))]) + u'(';
            const int args = 1 + pick(3);
            for (int a = 0; a < args; ++a)
                call += (a ? QStringLiteral(",") : QString()) + expression(depth + 1);
            return sign + call + u')';
        }
        return sign + QString::fromUtf8(values[pick(std::size(values))]);
    }

    QString noise() {
        QString s;
        // Up to 514 characters, so a few texts pass the limit of 511.
        const int n = pick(515);
        for (int i = 0; i < n; ++i)
            s += QChar(char16_t(pick(3) ? 32 + pick(96) : pick(0x180)));
        return s;
    }

    QString deepNesting() {
        // Depths up to 79 lie on both sides of the limit of 64 nodes.
        const int depth = pick(80);
        QString s;
        for (int i = 0; i < depth; ++i)
            s += pick(3) ? QStringLiteral("(") : QStringLiteral("SUM(1,");
        s += QStringLiteral("#2");
        // Both closings hold one parenthesis, so the text stays balanced. The second also puts a
        // minus sign right after an operator, as in (#2*-2).
        for (int i = 0; i < depth; ++i)
            s += pick(5) ? QStringLiteral(")") : QStringLiteral("*-2)");
        return s;
    }

    std::mt19937 m_rng;
};

TEST(FormulaRobustnessTest, GeneratedFormulasParseAndComputeToACodeOrAValue) {
    kvptest::FakeFields fields = mixedFields();
    Generator gen(20261218);
    CKV_Formula f; // one object reused, as a field reuses its formula
    // Counts the texts that computed without error, not those that merely parsed.
    int parsed = 0;
    for (int i = 0; i < 40000; ++i) {
        const QString text = gen.formula();
        const int rc = f.Set(&text);
        ASSERT_TRUE(rc >= 0 && rc <= 18) << rc << " " << text.toStdString();
        // Such a text leaves the earlier formula in place, so IsReady says nothing about it and
        // the remaining checks are skipped.
        if (text.size() > 511) {
            ASSERT_EQ(rc, 10);
            continue;
        }
        // Within the length limit a refused text also drops the earlier formula; the object is
        // ready only after a successful Set.
        ASSERT_EQ(f.IsReady(), rc == 0);
        // The table is attached for this one call. Compute also runs after a failed Set, and must
        // then return a code too.
        f.SetObjectTable(&fields);
        const int computed = f.Compute(1);
        f.SetObjectTable(nullptr);
        ASSERT_TRUE(computed >= 0 && computed <= 18) << computed << " " << text.toStdString();
        ASSERT_TRUE(f.LastError() >= 0 && f.LastError() <= 18);
        _1stck r;
        f.GetResult(&r);
        if (computed == 0) {
            ++parsed;
            const int t = r.type;
            // VT_TIME is left out on purpose of this list: field 9 has that type, and it must not
            // come through as a result.
            ASSERT_TRUE(t == VT_EMPTY || t == VT_INT || t == VT_REAL || t == VT_DATE || t == VT_STRING ||
                        t == VT_LOGIC)
                << t << " " << text.toStdString();
        }
        // The marker for a bad index must not appear within the count, not even after a failed
        // Set.
        for (int d = 0; d < f.Dependencies(); ++d)
            ASSERT_NE(f.GetDep(d), 0xFFFFFFFFu);
    }
    // The generator must reach the evaluator, not only the parser's errors.
    EXPECT_GT(parsed, 1000);
}

} // namespace
