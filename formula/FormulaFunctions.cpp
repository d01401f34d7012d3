// The built-in functions. Each answers 0 (the result holds the value), -4 for an argument of a type
// it does not take or -5 for a value out of range; the dispatch adds -1, -2 and -3.

#include "formula/Formula.h"

#include "formula/FormulaDetail.h"
#include "platform/Cp1250.h"
#include "platform/NumText.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

// Evaluates one built-in function of a formula on tagged values. CKV_Formula::Function checks the
// index and the argument count against the m_funcs table, then switches on the row's id to an F_
// method. That method looks at the type tags of its arguments, where an empty one usually makes
// the whole result empty, and then at their range. It stores the value through small helpers that
// set tag and value and return 0; when a method answers a nonzero code, it has not written the
// result. Several functions are built on others: averages on sums, text cuts on F_Strcut,
// comparisons on Compare, and sums and products on the operator routine Op. The clock and the
// random source are the state read from outside the class.
constexpr double kPi = 3.141592653589793;

bool isEmpty(const _1stck& v) {
    return v.type == VT_EMPTY;
}
bool isNumber(const _1stck& v) {
    return v.type == VT_INT || v.type == VT_REAL;
}
// Call it only after isNumber: for any tag other than VT_INT it reads the real field. Integers
// beyond 2^53 in magnitude may lose their low digits in the conversion.
double asReal(const _1stck& v) {
    return v.type == VT_INT ? double(v.integer) : v.real;
}

// This helper and the ones like it return 0 so that a function can set its result and report
// success in a single return statement. They write only the tag and the field that belongs to it,
// so a reader must go by the tag.
int empty(_1stck* r) {
    r->type = VT_EMPTY;
    return 0;
}
int integer(_1stck* r, int64_t value) {
    r->type = VT_INT;
    r->integer = value;
    return 0;
}
int real(_1stck* r, double value) {
    r->type = VT_REAL;
    r->real = value;
    return 0;
}
int logic(_1stck* r, bool value) {
    r->type = VT_LOGIC;
    r->logic = value ? 1 : 0;
    return 0;
}
// With n of 0 the loop finds nothing and the answer is true, so a sum over no arguments comes out
// as empty, not 0.
bool allEmpty(int n, const _1stck* a) {
    for (int i = 0; i < n; ++i)
        if (!isEmpty(a[i]))
            return false;
    return true;
}

_1stck integerValue(int64_t value) {
    _1stck v;
    v.type = VT_INT;
    v.integer = value;
    return v;
}

int text(_1stck* r, const QString& value) {
    r->type = VT_STRING;
    r->text = value;
    return 0;
}

// Counts and positions are taken from the low 32 bits of an integer.
int32_t low32(int64_t v) {
    // The casts go through unsigned types so that the high half is dropped without regard to sign:
    // 4294967297 becomes 1 and 4294967295 becomes -1. Callers test the range after this step, so
    // they judge the reduced number and not the original one.
    return int32_t(uint32_t(uint64_t(v)));
}

// Signed overflow is undefined in C++, while unsigned multiplication wraps modulo 2^64, so the
// product is formed unsigned and converted back.
int64_t wrapMul(int64_t a, int64_t b) {
    return int64_t(uint64_t(a) * uint64_t(b));
}

// a multiplied n times onto 1.0, as a running product. Past a million steps, or once the product has
// settled at 0 or an infinity, the rest is taken in one step (only the sign can still change).
double repeatedProduct(double a, uint64_t n) {
    double p = 1.0;
    uint64_t i = 0;
    // From these values further multiplication by the same factor changes at most the sign, which
    // is why the loop may stop early.
    const auto settled = [](double v) { return v == 0.0 || std::isinf(v) || std::isnan(v); };
    while (i < n && i < 1000000u) {
        p *= a;
        ++i;
        if (settled(p))
            break;
    }
    const uint64_t rest = n - i;
    if (rest == 0)
        return p;
    // The steps not taken matter only through their parity when a is negative. For a = -2 and n =
    // 1025 the product reaches +infinity at step 1024, one step remains, and the result is flipped
    // to -infinity.
    const bool flip = a < 0 && rest % 2 == 1;
    if (settled(p))
        return flip ? -p : p;
    // The power is taken of the absolute value and the sign added separately, so the sign comes
    // from the integer parity of rest and not from its conversion to double, which is inexact for
    // very large counts.
    const double magnitude = std::pow(std::fabs(a), double(rest));
    return p * (flip ? -magnitude : magnitude);
}

// White space as the C runtime's isspace sees it.
bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Case conversion that keeps every character within Windows-1250: a character whose other case the
// code page cannot hold stays as it is (so µ stays µ and the text keeps its length).
QString convertCase(const QString& s, bool upper) {
    QString out = s;
    for (QChar& c : out) {
        // QChar converts one character to one character, so no letter can expand into two, and
        // later code can rely on positions staying the same.
        const QChar other = upper ? c.toUpper() : c.toLower();
        if (other != c && pw::cp1250FromChar(other) >= 0)
            c = other;
    }
    return out;
}

// Byte order of texts: each character by its Windows-1250 value, characters outside the code page
// after all of them.
int compareTexts(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Code page values lie in 0 to 255, so adding 0x100 to the Unicode value puts the
        // remaining characters behind them, ordered among themselves. This is not dictionary
        // order: č is 0xE8 and therefore sorts after z, which is 0x7A.
        const int va = pw::cp1250FromChar(a[i]), vb = pw::cp1250FromChar(b[i]);
        const int ka = va >= 0 ? va : 0x100 + a[i].unicode();
        const int kb = vb >= 0 ? vb : 0x100 + b[i].unicode();
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    // When the common part is equal the shorter text comes first, so "ab" is less than "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The order is day, month, year with dots between them; F_String uses it for date values.
QString dateText(const KV_date& d) {
    return pw::formatD(d.day) + u'.' + pw::formatD(d.month) + u'.' + pw::formatD(d.year);
}

} // namespace

// Answers -2 for an index outside the table, -1 for a wrong number of arguments and -3 for an id
// with no case below. Any other answer is that of the function itself.
int CKV_Formula::Function(int index, int argc, _1stck* args, _1stck* result) {
    if (index < 0 || index >= m_funcCount)
        return -2;
    const FORMULA_FUNC& f = m_funcs[index];
    // The F_ methods read a[0], a[1] and so on without checking the count, and many ignore it
    // altogether. This test is what protects them, so minArgs in a table row must cover every
    // argument its function reads unconditionally.
    if (argc < f.minArgs || argc > f.maxArgs)
        return -1;
    // The switch goes by the id stored in the row, not by the index, so rows can be moved in the
    // table without touching the cases. The ids have gaps, for instance 44, 59 and 66, and those
    // end in the default branch.
    switch (f.id) {
    case 2:
        return F_Pow(argc, args, result);
    case 3:
        return F_Sin(argc, args, result);
    case 4:
        return F_Cos(argc, args, result);
    case 5:
        return F_Tan(argc, args, result);
    case 6:
        return F_CoTan(argc, args, result);
    case 7:
        return F_ASin(argc, args, result);
    case 8:
        return F_ACos(argc, args, result);
    case 9:
        return F_ATan(argc, args, result);
    case 10:
        return F_ATan2(argc, args, result);
    case 11:
        return F_ACoTan(argc, args, result);
    case 12:
        return F_ACoTan2(argc, args, result);
    case 13:
        return F_Ln(argc, args, result);
    case 14:
        return F_Log10(argc, args, result);
    case 15:
        return F_Exp(argc, args, result);
    case 16:
        return F_Sqre(argc, args, result);
    case 17:
        return F_Sqrt(argc, args, result);
    case 18:
        return F_SinH(argc, args, result);
    case 19:
        return F_CosH(argc, args, result);
    case 20:
        return F_TanH(argc, args, result);
    case 21:
        return F_Sgn(argc, args, result);
    case 22:
        return F_Trunc(argc, args, result);
    case 23:
        return F_And(argc, args, result);
    case 24:
        return F_Or(argc, args, result);
    case 25:
        return F_NAnd(argc, args, result);
    case 26:
        return F_NOr(argc, args, result);
    case 27:
        return F_XOr(argc, args, result);
    case 28:
        return F_NXOr(argc, args, result);
    case 29:
        return F_Not(argc, args, result);
    case 30:
        return F_If(argc, args, result);
    case 31:
        return F_IsOdd(argc, args, result);
    case 32:
        return F_IsEven(argc, args, result);
    case 33:
        return F_Logic(argc, args, result);
    case 34:
        return F_String(argc, args, result);
    case 35:
        return F_Int(argc, args, result);
    case 36:
        return F_Real(argc, args, result);
    case 37:
        return F_Date(argc, args, result);
    case 38:
        return F_Day(argc, args, result);
    case 39:
        return F_Month(argc, args, result);
    case 40:
        return F_Year(argc, args, result);
    case 41:
        return F_Average(argc, args, result);
    case 42:
        return F_Sum(argc, args, result);
    case 43:
        return F_Mul(argc, args, result);
    case 45:
        return F_Poly(argc, args, result);
    case 46:
        return F_Abs(argc, args, result);
    case 47:
        return F_Dg2Rad(argc, args, result);
    case 48:
        return F_Rad2Dg(argc, args, result);
    case 49:
        return F_Mod(argc, args, result);
    case 50:
        return F_Strlen(argc, args, result);
    case 51:
        return F_Strcut(argc, args, result);
    case 52:
        return F_Strchar(argc, args, result);
    case 53:
        return F_Strleft(argc, args, result);
    case 54:
        return F_Strright(argc, args, result);
    case 55:
        return F_Str2Up(argc, args, result);
    case 56:
        return F_Str2Lo(argc, args, result);
    case 57:
        return F_StrValid(argc, args, result);
    case 58:
        return F_Capital(argc, args, result);
    case 60:
        return F_Eq(argc, args, result);
    case 61:
        return F_Less(argc, args, result);
    case 62:
        return F_LessEq(argc, args, result);
    case 63:
        return F_Grtr(argc, args, result);
    case 64:
        return F_GrtrEq(argc, args, result);
    case 65:
        return F_MonthDays(argc, args, result);
    case 67:
        return F_Today(argc, args, result);
    case 68:
        return F_Time(argc, args, result);
    case 74:
        return F_Factorl(argc, args, result);
    case 75:
        return F_Pi(argc, args, result);
    case 76:
        return F_Random(argc, args, result);
    case 77:
        return F_Type(argc, args, result);
    case 78:
        return F_Round(argc, args, result);
    case 79:
        return F_NumToText(argc, args, result);
    case 80:
        return F_Trim(argc, args, result);
    case 81:
        return F_LTrim(argc, args, result);
    case 82:
        return F_RTrim(argc, args, result);
    case 83:
        return F_RoundUp(argc, args, result);
    default:
        return -3;
    }
}

// ---------------------------------------------------------------------------------------------
// Trigonometric and hyperbolic functions: real arguments only, results in radians.

namespace {

// The empty test comes before the type test, so empty passes through as empty and is not an error.
// Integers are not promoted: an integer argument gives -4, and a formula has to convert it with
// the function behind F_Real first.
template <typename F>
int realFunction1(const _1stck* a, _1stck* r, F f) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type != VT_REAL)
        return -4;
    return real(r, f(a[0].real));
}

// One empty argument is enough to make the result empty, even when the other has a type that would
// otherwise give -4.
template <typename F>
int realFunction2(const _1stck* a, _1stck* r, F f) {
    if (isEmpty(a[0]) || isEmpty(a[1]))
        return empty(r);
    if (a[0].type != VT_REAL || a[1].type != VT_REAL)
        return -4;
    return real(r, f(a[0].real, a[1].real));
}

} // namespace

int CKV_Formula::F_Sin(int, Args a, _1stck* r) {
    return realFunction1(a, r, [](double x) { return std::sin(x); });
}
int CKV_Formula::F_Cos(int, Args a, _1stck* r) {
    return realFunction1(a, r, [](double x) { return std::cos(x); });
}
int CKV_Formula::F_Tan(int, Args a, _1stck* r) {
    return realFunction1(a, r, [](double x) { return std::tan(x); });
}
int CKV_Formula::F_CoTan(int, Args a, _1stck* r) {
    return realFunction1(a, r, [](double x) { return 1.0 / std::tan(x); });
}
int CKV_Formula::F_ASin(int, Args a, _1stck* r) {
    // The range is tested only for a real argument; empty and other types fall through to
    // realFunction1, which settles them. The bounds -1 and 1 themselves are accepted.
    if (a[0].type == VT_REAL && (a[0].real < -1.0 || a[0].real > 1.0))
        return -5;
    return realFunction1(a, r, [](double x) { return std::asin(x); });
}
int CKV_Formula::F_ACos(int, Args a, _1stck* r) {
    if (a[0].type == VT_REAL && (a[0].real < -1.0 || a[0].real > 1.0))
        return -5;
    return realFunction1(a, r, [](double x) { return std::acos(x); });
}
int CKV_Formula::F_ATan(int, Args a, _1stck* r) {
    return realFunction1(a, r, [](double x) { return std::atan(x); });
}
int CKV_Formula::F_ATan2(int, Args a, _1stck* r) {
    return realFunction2(a, r, [](double x, double y) { return std::atan2(x, y); });
}
// The angle is computed as the arc tangent of the reciprocal, so it lies between -pi/2 and pi/2
// and has the sign of the argument. An argument of +0 gives infinity inside and pi/2 as the
// result.
int CKV_Formula::F_ACoTan(int, Args a, _1stck* r) {
    return realFunction1(a, r, [](double x) { return std::atan(1.0 / x); });
}
// The arguments change places compared with F_ATan2, because the cotangent of the angle is x / y
// where its tangent is y / x. For 1 and 0 the result is atan2(0, 1) = 0.
int CKV_Formula::F_ACoTan2(int, Args a, _1stck* r) {
    return realFunction2(a, r, [](double x, double y) { return std::atan2(y, x); });
}
int CKV_Formula::F_SinH(int, Args a, _1stck* r) {
    return realFunction1(a, r, [](double x) { return std::sinh(x); });
}
int CKV_Formula::F_CosH(int, Args a, _1stck* r) {
    return realFunction1(a, r, [](double x) { return std::cosh(x); });
}
int CKV_Formula::F_TanH(int, Args a, _1stck* r) {
    return realFunction1(a, r, [](double x) { return std::tanh(x); });
}

// ---------------------------------------------------------------------------------------------
// Powers and logarithms.

int CKV_Formula::F_Ln(int, Args a, _1stck* r) {
    // Written as a negated comparison so that zero, negative numbers and a NaN are all refused,
    // since every comparison with NaN is false.
    if (a[0].type == VT_REAL && !(a[0].real > 0.0))
        return -5;
    return realFunction1(a, r, [](double x) { return std::log(x); });
}
int CKV_Formula::F_Log10(int, Args a, _1stck* r) {
    if (a[0].type == VT_REAL && !(a[0].real > 0.0))
        return -5;
    return realFunction1(a, r, [](double x) { return std::log10(x); });
}
int CKV_Formula::F_Exp(int, Args a, _1stck* r) {
    return realFunction1(a, r, [](double x) { return std::exp(x); });
}

int CKV_Formula::F_Sqre(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type == VT_INT)
        return integer(r, wrapMul(a[0].integer, a[0].integer)); // no overflow check: wraps
    if (a[0].type == VT_REAL)
        return real(r, a[0].real * a[0].real);
    return -4;
}

// Takes integers as well as reals, unlike the logarithms, and gives a real in both cases: the
// integer 9 yields 3.0.
int CKV_Formula::F_Sqrt(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (!isNumber(a[0]))
        return -4;
    const double x = asReal(a[0]);
    if (x < 0.0)
        return -5;
    return real(r, std::sqrt(x));
}

// The types of the two arguments choose the method. A real exponent goes to std::pow, an integer
// exponent is worked out by repeated multiplication, and only an integer base with an exponent of
// zero or more gives an integer result.
int CKV_Formula::F_Pow(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]))
        return empty(r);
    if (!isNumber(a[0]) || !isNumber(a[1]))
        return -4;
    if (a[1].type == VT_REAL) {
        const double base = asReal(a[0]);
        // With a real exponent the base must be positive, so zero is refused as well as negative
        // numbers. An integer exponent has no such limit: -2.0 to the integer 3 is -8.0.
        if (!(base > 0.0))
            return -5;
        return real(r, std::pow(base, a[1].real));
    }
    const int64_t b = a[1].integer;
    // Negating in unsigned arithmetic also works for the smallest 64-bit integer, whose magnitude
    // 2^63 does not fit a signed number.
    const uint64_t magnitude = b < 0 ? 0 - uint64_t(b) : uint64_t(b);
    if (a[0].type == VT_INT) {
        const int64_t base = a[0].integer;
        // Tested before the zero base, so 0 to the power 0 is 1. After it, a zero base gives 0 for
        // a positive exponent and -5 for a negative one, which would mean dividing by zero.
        if (b == 0)
            return integer(r, 1);
        if (base == 0)
            return b > 0 ? integer(r, 0) : -5;
        if (b > 0) {
            // |base| >= 2 overflows within 63 steps; 1 and -1 never do.
            if (base == 1)
                return integer(r, 1);
            if (base == -1)
                return integer(r, magnitude % 2 ? -1 : 1);
            // Bases 1 and -1 were answered above because they never overflow and the loop would
            // then run for the whole exponent. For the rest it ends quickly: with base 3 the
            // product still fits at 3^39 and the step to 3^40 returns -5.
            int64_t p = 1;
            for (uint64_t i = 0; i < magnitude; ++i)
                if (__builtin_mul_overflow(p, base, &p))
                    return -5;
            return integer(r, p);
        }
        // A negative exponent turns an integer base into a real result, for example 2 and -3 give
        // 1 / 8 = 0.125. The base is not zero here, so neither is the product.
        return real(r, 1.0 / repeatedProduct(double(base), magnitude));
    }
    if (b == 0)
        return real(r, 1.0);
    const double p = repeatedProduct(a[0].real, magnitude);
    if (b < 0) {
        // The product is zero for a zero base, but also when a small base underflows, as 0.1 to
        // the power 400 would. Both are refused because the reciprocal would not be finite.
        if (p == 0.0)
            return -5;
        return real(r, 1.0 / p);
    }
    return real(r, p);
}

// Adds up the arguments, each raised to its position counted from 1: 2 and 3 give 2 + 3^2 = 11.
// The sum starts as an integer, and F_Pow and Op decide the type from there.
int CKV_Formula::F_Poly(int n, Args a, _1stck* r) {
    if (allEmpty(n, a))
        return empty(r);
    _1stck sum = integerValue(0);
    for (int i = 0; i < n; ++i) {
        // A skipped argument still uses up its position, because the exponent comes from i. So 2,
        // empty, 2 gives 2 + 2^3 = 10.
        if (isEmpty(a[i]))
            continue;
        _1stck powArgs[2];
        powArgs[0] = a[i];
        powArgs[1].type = VT_INT;
        powArgs[1].integer = i + 1;
        _1stck term;
        // The code of F_Pow is passed on unchanged, so an argument that is not a number gives -4
        // and an integer power that overflows gives -5.
        if (const int rc = F_Pow(2, powArgs, &term))
            return rc;
        if (Op(&sum, term, '+', '+', '+') != 0 || !isNumber(sum))
            return -4;
    }
    *r = sum;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Rounding and sign.

int CKV_Formula::F_Sgn(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type == VT_INT)
        return integer(r, a[0].integer < 0 ? -1 : (a[0].integer > 0 ? 1 : 0));
    if (a[0].type == VT_REAL)
        return real(r, a[0].real < 0 ? -1.0 : (a[0].real > 0 ? 1.0 : 0.0));
    return -4;
}

int CKV_Formula::F_Abs(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type == VT_INT) {
        // The smallest 64-bit integer has no positive counterpart, so negating it would overflow.
        if (a[0].integer == std::numeric_limits<int64_t>::min())
            return -5;
        return integer(r, a[0].integer < 0 ? -a[0].integer : a[0].integer);
    }
    if (a[0].type == VT_REAL)
        return real(r, std::fabs(a[0].real));
    return -4;
}

// Brings the first argument to a multiple of the second. Two integers are cut toward zero, so -7
// and 3 give -6. As soon as one is real, the multiple at or below the value is taken, so -7.5 and
// 2 give -8.
int CKV_Formula::F_Trunc(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]))
        return empty(r);
    if (!isNumber(a[0]) || !isNumber(a[1]))
        return -4;
    if (a[0].type == VT_INT && a[1].type == VT_INT) {
        const int64_t x = a[0].integer, y = a[1].integer;
        if (y == 0)
            return -5;
        if (y == -1)
            return integer(r, x); // (x / -1) * -1, without the overflow of the quotient
        return integer(r, (x / y) * y);
    }
    const double x = asReal(a[0]), y = asReal(a[1]);
    // A step this close to zero is treated as zero, so that the quotient below is not a division
    // by it.
    if (std::fabs(y) <= 1e-10)
        return -5;
    // The direction depends on the sign of y because multiplying by a negative y reverses it. For
    // 7.5 and -2 the quotient -3.75 goes up to -3 and gives 6, still below 7.5.
    return real(r, (y > 0 ? std::floor(x / y) : std::ceil(x / y)) * y);
}

int CKV_Formula::F_Mod(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]))
        return empty(r);
    if (a[0].type != VT_INT || a[1].type != VT_INT)
        return -4;
    if (a[1].integer == 0)
        return -5;
    // Every remainder by -1 is 0, and the processor's division of the smallest integer by -1 would
    // overflow, so the case is answered without dividing.
    if (a[1].integer == -1)
        return integer(r, 0);
    // The remainder takes the sign of the first argument: -7 and 3 give -1.
    return integer(r, a[0].integer % a[1].integer);
}

int CKV_Formula::F_Round(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]))
        return empty(r);
    if (a[0].type != VT_REAL || a[1].type != VT_REAL)
        return -4;
    const double x = a[0].real, step = a[1].real;
    // Counts the whole steps in x, dropping the fraction. A zero step makes this an infinity or a
    // NaN, and both fail the range test, which has to stand before the cast to int32_t.
    const double quotient = std::trunc(x / step);
    // The quotient is a 32-bit integer; beyond that (or a zero step) there is no rounding to give.
    if (!(quotient >= -2147483648.0 && quotient <= 2147483647.0))
        return -5;
    double value = double(int32_t(quotient)) * step;
    // Scales the remainder so that half a step equals 5. For 7 and a step of 4 the value so far is
    // 4, the remainder 3 and 2.5 * 3 = 7.5, so a step is added and the result is 8. For 5 it is
    // 2.5 * 1 = 2.5 and the result stays 4.
    if ((10.0 / step) * std::fmod(x, step) >= 5.0)
        value += step;
    return real(r, value);
}

// Rounds away from zero to a whole number and returns an integer. Only the first decimal place
// decides: 2.3 becomes 3 and -2.3 becomes -3, while 2.04 stays 2.
int CKV_Formula::F_RoundUp(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type != VT_REAL)
        return -4;
    const double x = a[0].real;
    // Values of magnitude below 1 are moved by 2 away from zero first, so that the integer part
    // below is never 0; the 2 is taken back at the end.
    const bool moved = x > -1.0 && x < 1.0;
    const double v = moved ? (x >= 0 ? x + 2.0 : x - 2.0) : x;
    // The limit applies to ten times the value because the tenths also have to fit a 32-bit
    // integer. A NaN fails the test too.
    if (!(std::fabs(10.0 * v) < 2147483647.0))
        return -5;
    const int32_t whole = int32_t(v);
    const int32_t tenths = int32_t(10.0 * v);
    // A remainder other than zero means that the first decimal is not 0. For 2.3 this is 23 % 20 =
    // 3. With an integer part of 0 the divisor would be 0, which is what the shift above prevents.
    const int32_t d = tenths % (10 * whole);
    int64_t result = d != 0 ? (x > 0 ? int64_t(whole) + 1 : int64_t(whole) - 1) : whole;
    // For 0.3 the shifted value 2.3 was rounded to 3, and taking back the 2 leaves 1. For 0 the
    // value 2 stays 2 and the result is 0.
    if (moved)
        result += x >= 0 ? -2 : 2;
    return integer(r, result);
}

int CKV_Formula::F_Factorl(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type != VT_INT)
        return -4;
    const int64_t n = a[0].integer;
    // The upper limit is set by the double range: 170! is about 7.26e306, and 171! would be
    // infinite.
    if (n <= 0 || n >= 171)
        return -5;
    // 20! is 2432902008176640000 and is the last factorial that fits 64 bits, so from 21 on the
    // result changes its type to real.
    if (n <= 20) {
        int64_t p = 1;
        for (int64_t i = 2; i <= n; ++i)
            p *= i;
        return integer(r, p);
    }
    double p = 1.0;
    for (int64_t i = 2; i <= n; ++i)
        p *= double(i);
    return real(r, p);
}

// ---------------------------------------------------------------------------------------------
// Logical functions.

namespace {

// AND (true) or OR (false) over the logical arguments, empty ones skipped; -4 for another type.
int logicFold(int n, const _1stck* a, bool isAnd, _1stck* r) {
    bool any = false;
    // Starts from the value that does not influence the fold, true for AND and false for OR.
    bool value = isAnd;
    for (int i = 0; i < n; ++i) {
        if (isEmpty(a[i]))
            continue;
        // The loop does not stop once the outcome is settled, so a wrong type is reported even
        // when it stands after a deciding argument.
        if (a[i].type != VT_LOGIC)
            return -4;
        any = true;
        value = isAnd ? (value && a[i].logic) : (value || a[i].logic);
    }
    // When every argument was empty there is nothing to combine, and the result is empty and not
    // the starting value.
    return any ? logic(r, value) : empty(r);
}

// Inverts only a successful logical result. Error codes and empty results pass through unchanged,
// so the negated functions treat those cases exactly like the ones they are built on.
int negate(int rc, _1stck* r) {
    if (rc == 0 && r->type == VT_LOGIC)
        r->logic = r->logic ? 0 : 1;
    return rc;
}

} // namespace

int CKV_Formula::F_And(int n, Args a, _1stck* r) {
    return logicFold(n, a, true, r);
}
int CKV_Formula::F_Or(int n, Args a, _1stck* r) {
    return logicFold(n, a, false, r);
}
int CKV_Formula::F_NAnd(int n, Args a, _1stck* r) {
    return negate(logicFold(n, a, true, r), r);
}
int CKV_Formula::F_NOr(int n, Args a, _1stck* r) {
    return negate(logicFold(n, a, false, r), r);
}

int CKV_Formula::F_XOr(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]))
        return empty(r);
    if (a[0].type != VT_LOGIC || a[1].type != VT_LOGIC)
        return -4;
    // Both sides are reduced to true or false first, so two different nonzero values still count
    // as equal.
    return logic(r, (a[0].logic != 0) != (a[1].logic != 0));
}
int CKV_Formula::F_NXOr(int n, Args a, _1stck* r) {
    return negate(F_XOr(n, a, r), r);
}

int CKV_Formula::F_Not(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type != VT_LOGIC)
        return -4;
    return logic(r, !a[0].logic);
}

int CKV_Formula::F_IsOdd(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type != VT_INT)
        return -4;
    // Compared with 0 and not with 1, because the remainder of a negative odd number is -1.
    return logic(r, a[0].integer % 2 != 0);
}
int CKV_Formula::F_IsEven(int n, Args a, _1stck* r) {
    return negate(F_IsOdd(n, a, r), r);
}

// ---------------------------------------------------------------------------------------------
// Type conversions.

int CKV_Formula::F_Logic(int, Args a, _1stck* r) {
    switch (a[0].type) {
    case VT_EMPTY:
        return empty(r);
    case VT_INT:
        return logic(r, a[0].integer != 0);
    case VT_STRING:
        return logic(r, !a[0].text.isEmpty());
    case VT_LOGIC:
        return logic(r, a[0].logic != 0);
    default:
        return -4;
    }
}

// Empty stays empty and does not become a text of length 0. Logical values come out as the Czech
// words for yes and no.
int CKV_Formula::F_String(int, Args a, _1stck* r) {
    switch (a[0].type) {
    case VT_EMPTY:
        return empty(r);
    case VT_INT:
        return text(r, pw::formatD(a[0].integer));
    case VT_REAL:
        return text(r, pw::formatG(a[0].real));
    case VT_STRING:
        return text(r, a[0].text);
    case VT_LOGIC:
        return text(r, a[0].logic ? QStringLiteral("Ano") : QStringLiteral("Ne"));
    case VT_DATE:
        return text(r, dateText(a[0].date));
    default:
        return -4;
    }
}

int CKV_Formula::F_Int(int, Args a, _1stck* r) {
    switch (a[0].type) {
    case VT_EMPTY:
        return empty(r);
    case VT_INT:
        return integer(r, a[0].integer);
    case VT_REAL: {
        const double t = std::trunc(a[0].real);
        // The test must precede the cast, which is undefined for a value outside the 64-bit range.
        // Its negated form also refuses a NaN. The fraction is dropped toward zero, so -2.7 gives
        // -2.
        if (!(t > -9223372036854775808.0 && t < 9223372036854775808.0))
            return -5;
        return integer(r, int64_t(t));
    }
    case VT_STRING:
        return integer(r, pw::parseInt(QStringView(a[0].text)));
    case VT_LOGIC:
        return integer(r, a[0].logic ? 1 : 0);
    default:
        return -4;
    }
}

int CKV_Formula::F_Real(int, Args a, _1stck* r) {
    switch (a[0].type) {
    case VT_EMPTY:
        return empty(r);
    case VT_INT:
        return real(r, double(a[0].integer));
    case VT_REAL:
        return real(r, a[0].real);
    case VT_STRING:
        return real(r, pw::parseDouble(QStringView(a[0].text)));
    case VT_LOGIC:
        return real(r, a[0].logic ? 1.0 : 0.0);
    default:
        return -4;
    }
}

// ---------------------------------------------------------------------------------------------
// Dates and time.

int CKV_Formula::F_Date(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]) || isEmpty(a[2]))
        return empty(r);
    if (a[0].type != VT_INT || a[1].type != VT_INT || a[2].type != VT_INT)
        return -4;
    const int64_t d = a[0].integer, m = a[1].integer, y = a[2].integer;
    // Has to come before the narrowing casts: a day of 257 would turn into 1 as an int8_t and look
    // valid. DateCorrect then judges the day, month and year together.
    if (d < 1 || d > 31 || m < 1 || m > 12 || y < -10000 || y > 10000)
        return -5;
    KV_date date;
    date.day = int8_t(d);
    date.month = int8_t(m);
    date.year = int32_t(y);
    if (!DateCorrect(date))
        return -5;
    r->type = VT_DATE;
    r->date = date;
    return 0;
}

int CKV_Formula::F_Day(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    return a[0].type == VT_DATE ? integer(r, a[0].date.day) : -4;
}
int CKV_Formula::F_Month(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    return a[0].type == VT_DATE ? integer(r, a[0].date.month) : -4;
}
int CKV_Formula::F_Year(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    return a[0].type == VT_DATE ? integer(r, a[0].date.year) : -4;
}

int CKV_Formula::F_MonthDays(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]))
        return empty(r);
    if (a[0].type != VT_INT || a[1].type != VT_INT)
        return -4;
    // The month is checked at full width before it is cast to int. The year has no limit of its
    // own, and taking its remainder first keeps even a huge one within int.
    const int64_t month = a[0].integer;
    if (month < 1 || month > 12)
        return -5;
    // Only the year's remainder by 4 matters.
    return integer(r, GetMonthDays(int(a[1].integer % 4), int(month)));
}

int CKV_Formula::F_Today(int, Args, _1stck* r) {
    const QDate today = kvp::detail::currentDateTime().date();
    r->type = VT_DATE;
    r->date.day = int8_t(today.day());
    r->date.month = int8_t(today.month());
    r->date.year = int32_t(today.year());
    return 0;
}

int CKV_Formula::F_Time(int, Args, _1stck* r) {
    // The clock is read once, so hour, minute and second belong to the same moment. Separate reads
    // could straddle a change of minute.
    const QTime now = kvp::detail::currentDateTime().time();
    return text(r, pw::formatD(now.hour(), 2) + u':' + pw::formatD(now.minute(), 2, true) + u':' +
                       pw::formatD(now.second(), 2, true));
}

// ---------------------------------------------------------------------------------------------
// Several arguments. The sums go through the operator routine, so empty arguments are skipped
// while empty values are allowed.

int CKV_Formula::F_Sum(int n, Args a, _1stck* r) {
    if (allEmpty(n, a))
        return empty(r);
    _1stck sum = integerValue(0);
    for (int i = 0; i < n; ++i)
        if (Op(&sum, a[i], '+', '+', '+') != 0 || !isNumber(sum))
            return -4;
    *r = sum;
    return 0;
}

int CKV_Formula::F_Mul(int n, Args a, _1stck* r) {
    if (allEmpty(n, a))
        return empty(r);
    _1stck product = integerValue(1);
    for (int i = 0; i < n; ++i) {
        // An empty factor never reaches Op and leaves the product as it was: 2, empty, 3 gives 6.
        if (isEmpty(a[i]))
            continue;
        const int rc = Op(&product, a[i], '*', '+', '+');
        if (rc == FE_OUT_OF_RANGE)
            return -5;
        if (rc != 0 || !isNumber(product))
            return -4;
    }
    *r = product;
    return 0;
}

// Divides by the number of arguments that are not empty, so 1, empty, 2 gives 3 / 2 = 1.5. The
// result is real even for integers.
int CKV_Formula::F_Average(int n, Args a, _1stck* r) {
    _1stck sum;
    if (const int rc = F_Sum(n, a, &sum))
        return rc;
    // F_Sum answers empty only when all arguments are, so past this point count is at least 1 and
    // the division is defined.
    if (isEmpty(sum))
        return empty(r);
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (!isEmpty(a[i]))
            ++count;
    return real(r, asReal(sum) / double(count));
}

// Picks one of the arguments after the first by a selector counted from 0. With a selector and two
// choices n is 3, so 0 returns a[1] and 1 returns a[2]. The chosen value is copied with its type,
// and it may itself be empty.
int CKV_Formula::F_If(int n, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type != VT_INT)
        return -5;
    const int64_t selector = a[0].integer;
    if (selector < 0 || selector >= n - 1)
        return -4;
    *r = a[selector + 1];
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Degrees and radians.

int CKV_Formula::F_Dg2Rad(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (!isNumber(a[0]))
        return -4;
    // Dividing first makes 180 degrees come out as exactly 1.0 * kPi.
    return real(r, asReal(a[0]) / 180.0 * kPi);
}

int CKV_Formula::F_Rad2Dg(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (!isNumber(a[0]))
        return -4;
    return real(r, asReal(a[0]) / kPi * 180.0);
}

// ---------------------------------------------------------------------------------------------
// Texts. Positions count from 1.

int CKV_Formula::F_Strlen(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type != VT_STRING)
        return -4;
    // Counts the QString's 16-bit units, the same units in which the cutting functions measure
    // positions.
    return integer(r, a[0].text.size());
}

int CKV_Formula::F_Strcut(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]) || isEmpty(a[2]))
        return empty(r);
    if (a[0].type != VT_STRING || a[1].type != VT_INT || a[2].type != VT_INT)
        return -4;
    const int64_t length = a[0].text.size();
    const int64_t start = low32(a[1].integer), count = low32(a[2].integer);
    // The values come from 32 bits but are held in 64, so start - 1 + count cannot overflow. A cut
    // must lie wholly inside the text and hold at least one character: from "abcdef", start 2 and
    // count 3 give "bcd", while start 5 and count 3 give -5.
    if (start - 1 > length || start < 1 || count < 1 || start - 1 + count > length)
        return -5;
    return text(r, a[0].text.mid(start - 1, count));
}

int CKV_Formula::F_Strchar(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]))
        return empty(r);
    if (a[0].type != VT_STRING || a[1].type != VT_INT)
        return -4;
    // An empty text answers with an empty text whatever the position is, so this has to precede
    // the range test, which would refuse every position.
    if (a[0].text.isEmpty())
        return text(r, QString());
    const int64_t position = low32(a[1].integer);
    if (position > a[0].text.size() || position < 1)
        return -5;
    return text(r, a[0].text.mid(position - 1, 1));
}

int CKV_Formula::F_Strleft(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]))
        return empty(r);
    if (a[0].type != VT_STRING)
        return -4;
    // Builds the arguments of a cut that starts at 1. The count is passed on as it came, and
    // F_Strcut checks its type and range, so a count of 0 gives -5.
    _1stck cut[3];
    cut[0] = a[0];
    cut[1].type = VT_INT;
    cut[1].integer = 1;
    cut[2] = a[1];
    return F_Strcut(3, cut, r);
}

int CKV_Formula::F_Strright(int, Args a, _1stck* r) {
    if (isEmpty(a[0]) || isEmpty(a[1]))
        return empty(r);
    if (a[0].type != VT_STRING || a[1].type != VT_INT)
        return -4;
    const int64_t length = a[0].text.size();
    const int64_t count = low32(a[1].integer);
    if (count > length)
        return -4;
    _1stck cut[3];
    cut[0] = a[0];
    cut[1].type = VT_INT;
    // Turns a count from the end into a start position: the last 2 characters of 6 begin at 6 - 2
    // + 1 = 5. A count of 0 or less reaches F_Strcut and is refused there.
    cut[1].integer = length - count + 1;
    cut[2].type = VT_INT;
    cut[2].integer = count;
    return F_Strcut(3, cut, r);
}

namespace {

// A function of one text: an empty argument gives empty, any other type but text -4.
template <typename F>
int textFunction1(const _1stck* a, _1stck* r, F f) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type != VT_STRING)
        return -4;
    return text(r, f(a[0].text));
}

qsizetype leadingSpace(const QString& s) {
    qsizetype begin = 0;
    while (begin < s.size() && isSpace(s[begin]))
        ++begin;
    return begin;
}

qsizetype endWithoutSpace(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && isSpace(s[end - 1]))
        --end;
    return end;
}

} // namespace

int CKV_Formula::F_Str2Up(int, Args a, _1stck* r) {
    return textFunction1(a, r, [](const QString& s) { return convertCase(s, true); });
}

int CKV_Formula::F_Str2Lo(int, Args a, _1stck* r) {
    return textFunction1(a, r, [](const QString& s) { return convertCase(s, false); });
}

int CKV_Formula::F_Capital(int, Args a, _1stck* r) {
    // The text is lowered as a whole and then its first character is raised. Only that character
    // is touched, so a text that begins with a space gets no capital.
    return textFunction1(a, r, [](const QString& s) {
        QString lower = convertCase(s, false);
        if (!lower.isEmpty())
            lower.replace(0, 1, convertCase(lower.left(1), true));
        return lower;
    });
}

int CKV_Formula::F_Trim(int, Args a, _1stck* r) {
    return textFunction1(a, r, [](const QString& s) {
        const qsizetype end = endWithoutSpace(s);
        // For a text of white space alone leadingSpace runs to the end while end is 0. Taking the
        // smaller one keeps begin at or before end, so the length is 0 and not negative.
        const qsizetype begin = std::min(leadingSpace(s), end);
        return s.mid(begin, end - begin);
    });
}

int CKV_Formula::F_LTrim(int, Args a, _1stck* r) {
    return textFunction1(a, r, [](const QString& s) { return s.mid(leadingSpace(s)); });
}

int CKV_Formula::F_RTrim(int, Args a, _1stck* r) {
    return textFunction1(a, r, [](const QString& s) { return s.left(endWithoutSpace(s)); });
}

// Tells only whether the text has characters; a single space already counts as valid.
int CKV_Formula::F_StrValid(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    if (a[0].type != VT_STRING)
        return -4;
    return logic(r, !a[0].text.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Comparisons.

// *order: -1, 0 or 1; 2 when the values have no order (a real that is not a number).
int CKV_Formula::CompareArgs(Args a, bool orderingOnly, int* order, bool* isEmptyResult) {
    *isEmptyResult = false;
    if (isEmpty(a[0]) || isEmpty(a[1])) {
        *isEmptyResult = true;
        return 0;
    }
    // The types must be identical and nothing is converted, so an integer and a real give -4 even
    // when they are equal in value.
    if (a[0].type != a[1].type)
        return -4;
    switch (a[0].type) {
    case VT_INT:
        *order = a[0].integer < a[1].integer ? -1 : (a[0].integer > a[1].integer ? 1 : 0);
        return 0;
    case VT_REAL:
        if (std::isnan(a[0].real) || std::isnan(a[1].real))
            *order = 2;
        else
            *order = a[0].real < a[1].real ? -1 : (a[0].real > a[1].real ? 1 : 0);
        return 0;
    case VT_STRING:
        *order = compareTexts(a[0].text, a[1].text);
        return 0;
    case VT_DATE: {
        // Only the sign of the difference is used. It must be negative when the first date is the
        // earlier one, or the four ordering functions would be reversed.
        const int64_t days = date_diff(a[0].date, a[1].date);
        *order = days < 0 ? -1 : (days > 0 ? 1 : 0);
        return 0;
    }
    case VT_LOGIC:
        // Logical values can be tested for equality but not ordered, so the ordering functions get
        // -4. The 1 stored below means merely different, not greater.
        if (orderingOnly)
            return -4;
        *order = (a[0].logic != 0) == (a[1].logic != 0) ? 0 : 1;
        return 0;
    default:
        return -4;
    }
}

template <typename Test>
int CKV_Formula::Compare(Args a, bool orderingOnly, _1stck* r, Test test) {
    int order = 0;
    bool isEmptyResult = false;
    if (const int rc = CompareArgs(a, orderingOnly, &order, &isEmptyResult))
        return rc;
    if (isEmptyResult)
        return empty(r);
    // The value 2 has to be excluded before the test, since it would satisfy both o > 0 and o >=
    // 0. With a NaN all five comparisons are therefore false, including equality of a NaN with
    // itself.
    return logic(r, order != 2 && test(order));
}

int CKV_Formula::F_Eq(int, Args a, _1stck* r) {
    return Compare(a, false, r, [](int o) { return o == 0; });
}
int CKV_Formula::F_Less(int, Args a, _1stck* r) {
    return Compare(a, true, r, [](int o) { return o < 0; });
}
int CKV_Formula::F_LessEq(int, Args a, _1stck* r) {
    return Compare(a, true, r, [](int o) { return o <= 0; });
}
int CKV_Formula::F_Grtr(int, Args a, _1stck* r) {
    return Compare(a, true, r, [](int o) { return o > 0; });
}
int CKV_Formula::F_GrtrEq(int, Args a, _1stck* r) {
    return Compare(a, true, r, [](int o) { return o >= 0; });
}

// ---------------------------------------------------------------------------------------------
// Other functions.

int CKV_Formula::F_Pi(int, Args, _1stck* r) {
    return real(r, kPi);
}

int CKV_Formula::F_Random(int, Args a, _1stck* r) {
    if (isEmpty(a[0]))
        return empty(r);
    // The number is drawn before the type and range are checked, so a call that ends in an error
    // still advances the random sequence, while an empty argument does not.
    const int draw = kvp::nextRandom();
    switch (a[0].type) {
    case VT_INT: {
        // The upper bound keeps draw × n within 64 bits.
        const int64_t n = a[0].integer;
        if (n < 1 || n > 281483566907399LL)
            return -5;
        // Multiplies before dividing, since a draw below 32767 divided first would give 0. A draw
        // of 16384 with n = 100 gives 1638400 / 32767 = 50, and a draw of 32767 would give n
        // itself.
        return integer(r, int64_t(draw) * n / 32767);
    }
    case VT_REAL: {
        const double x = a[0].real;
        if (!(x >= 0.0 && x <= 1e10))
            return -5;
        return real(r, double(draw) * x / 32767.0);
    }
    case VT_LOGIC:
        // Only the type of the argument matters here, its value is not read: an even draw gives
        // true and an odd one false.
        return logic(r, draw % 2 == 0);
    default:
        return -4;
    }
}

// Describes the type in words and, unlike most functions here, answers for an empty argument with
// a text as well. Formulas can compare these texts, so a change of wording can change their
// results.
int CKV_Formula::F_Type(int, Args a, _1stck* r) {
    switch (a[0].type) {
    case VT_EMPTY:
        return text(r, QStringLiteral("prázdný typ"));
    case VT_INT:
        return text(r, QStringLiteral("celé číslo - 64 bit integer"));
    case VT_REAL:
        return text(r, QStringLiteral("reálné číslo - double precision"));
    case VT_DATE:
        return text(r, QStringLiteral("datum"));
    case VT_STRING:
        return text(r, QStringLiteral("řetězec znaků"));
    case VT_LOGIC:
        return text(r, QStringLiteral("logická hodnota"));
    default:
        return text(r, QStringLiteral("??? nedefinovaný typ"));
    }
}
