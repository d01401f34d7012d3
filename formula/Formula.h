#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <memory>

class QDateTime;

#if defined(KVP_LIB_BUILD)
#define KVP_EXPORT Q_DECL_EXPORT
#else
#define KVP_EXPORT Q_DECL_IMPORT
#endif

// Value types of _1stck::type. The engine computes with 1, 2, 3, 4, 5 and 9 only; 10 and 12 exist
// inside parsed formulas, 22 and 23 are set by the program for field values.
enum VALUE_TYPE : int32_t {
    VT_EMPTY = 1,
    VT_INT = 2,  // signed 64-bit integer
    VT_REAL = 3, // double
    VT_DATE = 4,
    VT_STRING = 5,
    VT_NOT_COMPUTED = 6, // a parsed formula before its first successful computation
    VT_LOGIC = 9,
    VT_FIELD = 10, // operand naming a field by id
    VT_NODE = 12,  // operand whose value is that of another expression node
    VT_TIME = 22,
    VT_DATETIME = 23,
};

// Answers of Set and Compute; GetErrorString gives the Czech text of each.
enum FORMULA_ERROR : int32_t {
    FE_OK = 0,
    FE_NOT_READY = 1,
    FE_INTERNAL = 2,
    FE_EXTERNAL = 3,
    FE_BAD_PARAMETER = 4,
    FE_OUT_OF_RANGE = 5,
    FE_BAD_DATE = 6,
    FE_PARAMETER_COUNT = 7,
    FE_NOT_IMPLEMENTED = 8,
    FE_INCOMPATIBLE = 9,
    FE_TOO_LONG = 10,
    FE_BAD_CHARACTERS = 11,
    FE_NO_CLOSING_PARENTHESIS = 12,
    FE_NO_OPENING_PARENTHESIS = 13,
    FE_NO_QUOTE = 14,
    FE_DIVISION_BY_ZERO = 15,
    FE_TOO_MANY_CONSTANTS = 16,
    FE_SYNTAX = 17,
    FE_UNEXPECTED_EXPRESSION = 18,
};

// A calendar date. Valid when the year lies in -10000..10000, the month in 1..12 and the day within
// the month; February has 29 days in every year divisible by 4 (no century rule, also year 0 and
// negative years).
struct KV_date {
    int8_t day = 0;
    int8_t month = 0;
    int32_t year = 0;
};

// Time of day of field values of type 22 and 23; the engine has no operation on it.
struct KV_time {
    int8_t hour = 0;
    int8_t minute = 0;
    int32_t second = 0;
};

// A typed value: a field's value and every value inside the engine. Only the member that the type
// selects is meaningful; the others keep whatever they held.
struct _1stck {
    int32_t type = VT_EMPTY;
    int64_t integer = 0;
    double real = 0.0;
    int32_t logic = 0; // 0 or 1
    QString text;
    KV_date date;
    KV_time time;
    uint32_t fieldId = 0;  // type 10
    int32_t nodeIndex = 0; // type 12
};

// What the engine asks of the owner of a formula while one computation runs.
class KVP_EXPORT C_ComputeFormula {
public:
    virtual ~C_ComputeFormula() = default;
    // The value type of the field, 1 when there is no such field.
    virtual int GetVariableType(uint32_t id) = 0;
    // True when the field has a value that may be read now.
    virtual bool IsDone(uint32_t id) = 0;
    // Fills value with the field's value; the implementation computes that field first, at level + 1.
    virtual void GetValue(uint32_t id, _1stck* value, long level) = 0;
    // Asked just before a field's value is read. True stops the computation there: Compute answers
    // CKV_Formula::kDeferred and keeps the result and the last error it had, and GetDeferredField
    // names the field. The owner computes that field itself and then this formula again, so that a
    // chain of formulas needs no call depth of its length. False by default: GetValue computes.
    virtual bool ComputeFirst(uint32_t id);
    // Never called by the engine; kept for the interface's shape. Stores 1 into *result, answers 0.
    virtual int Unsupported(uint32_t id, long level, int32_t* result);
};

class KVP_EXPORT CKV_Formula {
public:
    static constexpr int kMaxText = 511;
    static constexpr int kMaxNodes = 64;
    static constexpr int kMaxOperands = 63;
    static constexpr int kMaxConstants = 64;
    static constexpr int kMaxReferences = 64;
    static constexpr int kMaxArguments = 32;
    static constexpr int kMaxFunctions = 100;
    // What Compute answers when the callback table asked for a field to be computed first.
    static constexpr int kDeferred = -1;

    CKV_Formula();
    ~CKV_Formula();
    CKV_Formula(const CKV_Formula&) = delete;
    CKV_Formula& operator=(const CKV_Formula&) = delete;

    // Parses a formula; 0 or a FORMULA_ERROR. A text of 512 or more characters answers 10 and
    // leaves the object as it was. Does not change LastError.
    int Set(const QString* text);
    int Set(const QString& text) { return Set(&text); }
    int Set(const char* text); // Windows-1250 bytes
    void Reset();

    // The callback table used by Compute; nullptr detaches it. Not owned.
    void SetObjectTable(C_ComputeFormula* table);

    // Computes the formula; 0 when the result is ready, otherwise non-zero (the reason in LastError).
    int Compute(long level);
    bool IsReady() const { return m_ready; }
    int ResultType() const;
    void GetResult(_1stck* result) const;
    int LastError() const { return m_lastError; }
    // After Compute answered kDeferred: the field to compute first.
    uint32_t GetDeferredField() const { return m_deferredField; }
    static void GetErrorString(QString* out, int code);

    // The field ids the formula names, in order, duplicates kept.
    int Dependencies() const { return m_refCount; }
    uint32_t GetDep(int i) const;

    void AllowEmpty(int on) { m_allowEmpty = on != 0; }
    bool AllowEmpty() const { return m_allowEmpty; }
    void AllMustBeFilled(int on) { m_allMustBeFilled = on != 0; }
    bool AllMustBeFilled() const { return m_allMustBeFilled; }

    static void Int64ToCString(QString* out, int64_t value);
    // At most size characters and a terminating zero: buffer holds size + 1 characters.
    static void Int64Tochar(char* buffer, int size, int64_t value);
    static void GetLogicString(QString* out, int value);
    // At most size - 1 characters and a terminating zero.
    static void GetLogicString(char* buffer, int size, int value);

    // Function catalogue for the formula wizards.
    void GetFuncList(QStringList* list) const;
    void GetCathegoryList(QStringList* list) const;
    void GetFuncInfo(const QString* name, QString* category, QString* help) const;
    void GetFuncParamsNum(const QString* name, int* min, int* max) const;

protected:
    enum FORMULA_TOKEN {
        FT_OPERATOR = 14,
        FT_CONSTANT = 15,
        FT_FUNCTION = 16,
        FT_OPEN = 17,
        FT_CLOSE = 18,
        FT_COMMA = 19,
        FT_END = 20,
        FT_REFERENCE = 21,
    };

    struct FORMULA_FUNC {
        char name[16] = {};
        int32_t minArgs = 0;
        int32_t maxArgs = 0; // 32: an open list
        int32_t id = 0;
    };

    struct FORMULA_OPERAND {
        int32_t funcIndex = -1; // index into the function table, -1 for no function
        _1stck value;
        char op = 0; // written before the operand: '*', '+', '-', '/', ',' or 0 for the first
        char sign = '+';
    };

    struct FORMULA_NODE {
        int32_t operandCount = 0;
        int32_t level = 0; // enclosing parentheses
        int32_t funcIndex = -1;
        int32_t argCount = 0;
        _1stck value;
        bool computed = false;
        bool functionCall = false;
        std::unique_ptr<FORMULA_OPERAND[]> operands; // operandCount + 1
    };

    struct FORMULA_SECTION {
        // Filled when the operand is added; the rest of the array stays uninitialised.
        struct Operand {
            int32_t begin;
            int32_t end;
            int32_t kind; // 0 plain, 1 group, otherwise the id of the function named
            int32_t child;
            char op;
            char sign;
        };
        int32_t maxCount = 0;
        int32_t count = 0;
        int32_t parent = -1;
        int32_t depth = 0;
        Operand operands[64];
        bool functionCall = false;
        bool inUse = false;
    };

    struct Token {
        int kind = FT_END;
        int length = 0;
        int funcId = -1;
    };

    int Parse();
    int Detect(int pos, Token* token) const;
    static int GetCellType(QStringView piece);
    int AddConst(QStringView piece);
    int AddUrl(QStringView piece);
    int GetFuncNum(int id) const;
    int GetFuncID(const QString* name) const;
    int Compute();
    int SpoctiPatro(int node);
    int SpoctiSekci(FORMULA_NODE& node, int first, int end, _1stck* result);
    int Op(_1stck* left, const _1stck& right, char op, char leftSign, char rightSign);
    int Function(int index, int argc, _1stck* args, _1stck* result);
    static int MapFunctionAnswer(int answer);

    static int GetMonthDays(int year, int month);
    static int daysadd(const KV_date& date, int64_t days, KV_date* result);
    static int64_t date_diff(const KV_date& a, const KV_date& b);
    static bool DateCorrect(const KV_date& date);

    int GetVariableType(uint32_t id);
    bool IsDone(uint32_t id);
    void GetValue(uint32_t id, _1stck* value);

    // Function library.
    void init();
    void AddFunc(int id, const char* name, int minArgs, int maxArgs);
    static bool GetFuncInfo(int id, QString* category, QString* help);

    using Args = _1stck*;
    int F_Pow(int n, Args a, _1stck* r);
    int F_Sin(int n, Args a, _1stck* r);
    int F_Cos(int n, Args a, _1stck* r);
    int F_Tan(int n, Args a, _1stck* r);
    int F_CoTan(int n, Args a, _1stck* r);
    int F_ASin(int n, Args a, _1stck* r);
    int F_ACos(int n, Args a, _1stck* r);
    int F_ATan(int n, Args a, _1stck* r);
    int F_ATan2(int n, Args a, _1stck* r);
    int F_ACoTan(int n, Args a, _1stck* r);
    int F_ACoTan2(int n, Args a, _1stck* r);
    int F_Ln(int n, Args a, _1stck* r);
    int F_Log10(int n, Args a, _1stck* r);
    int F_Exp(int n, Args a, _1stck* r);
    int F_Sqre(int n, Args a, _1stck* r);
    int F_Sqrt(int n, Args a, _1stck* r);
    int F_SinH(int n, Args a, _1stck* r);
    int F_CosH(int n, Args a, _1stck* r);
    int F_TanH(int n, Args a, _1stck* r);
    int F_Sgn(int n, Args a, _1stck* r);
    int F_Trunc(int n, Args a, _1stck* r);
    int F_And(int n, Args a, _1stck* r);
    int F_Or(int n, Args a, _1stck* r);
    int F_NAnd(int n, Args a, _1stck* r);
    int F_NOr(int n, Args a, _1stck* r);
    int F_XOr(int n, Args a, _1stck* r);
    int F_NXOr(int n, Args a, _1stck* r);
    int F_Not(int n, Args a, _1stck* r);
    int F_If(int n, Args a, _1stck* r);
    int F_IsOdd(int n, Args a, _1stck* r);
    int F_IsEven(int n, Args a, _1stck* r);
    int F_Logic(int n, Args a, _1stck* r);
    int F_String(int n, Args a, _1stck* r);
    int F_Int(int n, Args a, _1stck* r);
    int F_Real(int n, Args a, _1stck* r);
    int F_Date(int n, Args a, _1stck* r);
    int F_Day(int n, Args a, _1stck* r);
    int F_Month(int n, Args a, _1stck* r);
    int F_Year(int n, Args a, _1stck* r);
    int F_Average(int n, Args a, _1stck* r);
    int F_Sum(int n, Args a, _1stck* r);
    int F_Mul(int n, Args a, _1stck* r);
    int F_Poly(int n, Args a, _1stck* r);
    int F_Abs(int n, Args a, _1stck* r);
    int F_Dg2Rad(int n, Args a, _1stck* r);
    int F_Rad2Dg(int n, Args a, _1stck* r);
    int F_Mod(int n, Args a, _1stck* r);
    int F_Strlen(int n, Args a, _1stck* r);
    int F_Strcut(int n, Args a, _1stck* r);
    int F_Strchar(int n, Args a, _1stck* r);
    int F_Strleft(int n, Args a, _1stck* r);
    int F_Strright(int n, Args a, _1stck* r);
    int F_Str2Up(int n, Args a, _1stck* r);
    int F_Str2Lo(int n, Args a, _1stck* r);
    int F_StrValid(int n, Args a, _1stck* r);
    int F_Capital(int n, Args a, _1stck* r);
    int F_Trim(int n, Args a, _1stck* r);
    int F_LTrim(int n, Args a, _1stck* r);
    int F_RTrim(int n, Args a, _1stck* r);
    int F_Eq(int n, Args a, _1stck* r);
    int F_Less(int n, Args a, _1stck* r);
    int F_LessEq(int n, Args a, _1stck* r);
    int F_Grtr(int n, Args a, _1stck* r);
    int F_GrtrEq(int n, Args a, _1stck* r);
    int F_MonthDays(int n, Args a, _1stck* r);
    int F_Today(int n, Args a, _1stck* r);
    int F_Time(int n, Args a, _1stck* r);
    int F_Factorl(int n, Args a, _1stck* r);
    int F_Pi(int n, Args a, _1stck* r);
    int F_Random(int n, Args a, _1stck* r);
    int F_Type(int n, Args a, _1stck* r);
    int F_Round(int n, Args a, _1stck* r);
    int F_RoundUp(int n, Args a, _1stck* r);
    int F_NumToText(int n, Args a, _1stck* r);

    // Numbers in words.
    void ConvertToVerbal(int32_t value, bool separated, QString* out);
    void VerbalConvertNumber(int group, bool separated, QString* out);
    void VerbalConvert1to9(int digit, bool separated, QString* out);
    static void AddSpace(bool separated, QString* out);

    // Shared steps of the comparison functions: 0 or -4; *order is -1, 0 or 1, or 2 for reals that have
    // no order (not a number); *empty is set for an empty argument.
    int CompareArgs(Args a, bool orderingOnly, int* order, bool* empty);
    template <typename Test>
    int Compare(Args a, bool orderingOnly, _1stck* r, Test test);

private:
    long m_level = 0;
    C_ComputeFormula* m_table = nullptr;
    FORMULA_FUNC m_funcs[kMaxFunctions];
    _1stck m_consts[kMaxConstants];
    std::unique_ptr<FORMULA_NODE[]> m_nodes;
    std::unique_ptr<FORMULA_SECTION[]> m_sections; // only while Set runs
    uint32_t m_refs[kMaxReferences] = {};
    uint32_t m_deferredField = 0;
    bool m_allowEmpty = true;
    bool m_ready = false;
    bool m_allMustBeFilled = false;
    QString m_text;
    int m_refCount = 0;
    int m_funcCount = 0;
    int m_constCount = 0;
    int m_nodeCount = 0;
    int m_levelBound = 0;
    int m_lastError = FE_NOT_READY;
    char m_leftSign = '+';
    char m_rightSign = '+';
};

namespace kvp {

// Hooks for tests: the random generator's state (process-wide, as every formula object reseeds it)
// and the clock that TODAY, TIME and the seeding read. A null clock restores the system clock.
KVP_EXPORT void setRandomSeed(uint32_t seed);
KVP_EXPORT int nextRandom(); // 0..32767
using ClockFunction = QDateTime (*)();
KVP_EXPORT void setClock(ClockFunction clock);

} // namespace kvp
