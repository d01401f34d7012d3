#include "formula/Formula.h"

#include <gtest/gtest.h>

namespace {

TEST(FormulaArithmeticTest, IntegerPrecedence) {
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {{"2+3*4", 14},   {"2*3+4", 10}, {"10-4-3", 3},   {"2*-3", -6}, {"2+3*-1", -1},
                 {"2+-3*4", -10}, {"1--2", 3},   {"2*(3+4)", 14}, {"((1))", 1}};
    for (const auto& c : cases) {
        CKV_Formula f;
        ASSERT_EQ(f.Set(QString::fromLatin1(c.text)), 0) << c.text;
        ASSERT_EQ(f.Compute(1), 0) << c.text;
        _1stck r;
        f.GetResult(&r);
        EXPECT_EQ(r.type, VT_INT) << c.text;
        EXPECT_EQ(r.integer, c.value) << c.text;
    }
}

} // namespace
