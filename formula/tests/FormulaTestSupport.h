#pragma once

#include "formula/Formula.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

#include <ostream>
#include <vector>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace kvptest {

// Field values by id, as the form document would answer them.
class FakeFields : public C_ComputeFormula {
public:
    QMap<uint32_t, _1stck> values;
    QSet<uint32_t> notDone;
    std::vector<long> levels; // the level of every GetValue call

    void setInt(uint32_t id, int64_t v) {
        _1stck s;
        s.type = VT_INT;
        s.integer = v;
        values[id] = s;
    }
    void setReal(uint32_t id, double v) {
        _1stck s;
        s.type = VT_REAL;
        s.real = v;
        values[id] = s;
    }
    void setText(uint32_t id, const QString& v) {
        _1stck s;
        s.type = VT_STRING;
        s.text = v;
        values[id] = s;
    }
    void setEmpty(uint32_t id) { values[id] = _1stck(); }
    void setType(uint32_t id, int type) {
        _1stck s;
        s.type = type;
        values[id] = s;
    }

    int GetVariableType(uint32_t id) override { return values.contains(id) ? values[id].type : VT_EMPTY; }
    bool IsDone(uint32_t id) override { return !notDone.contains(id); }
    void GetValue(uint32_t id, _1stck* value, long level) override {
        levels.push_back(level);
        if (values.contains(id))
            *value = values[id];
        else
            value->type = VT_EMPTY;
    }
};

// A value as a short text: "i 14", "r 3.5", "d 1.1.2001", "s abc", "l 1", "empty".
inline QString describe(const _1stck& v) {
    switch (v.type) {
    case VT_EMPTY:
        return QStringLiteral("empty");
    case VT_INT:
        return QStringLiteral("i ") + QString::number(v.integer);
    case VT_REAL:
        return QStringLiteral("r ") + QString::number(v.real, 'g', 15);
    case VT_DATE:
        return QStringLiteral("d %1.%2.%3").arg(int(v.date.day)).arg(int(v.date.month)).arg(v.date.year);
    case VT_STRING:
        return QStringLiteral("s ") + v.text;
    case VT_LOGIC:
        return QStringLiteral("l ") + QString::number(v.logic);
    default:
        return QStringLiteral("type ") + QString::number(v.type);
    }
}

// Parses and computes: "set N" for a parse failure, "err N" (the last error) for a failed
// computation, otherwise the described result.
inline QString evaluate(const QString& text, C_ComputeFormula* fields = nullptr, _1stck* out = nullptr) {
    CKV_Formula f;
    if (const int rc = f.Set(&text))
        return QStringLiteral("set ") + QString::number(rc);
    f.SetObjectTable(fields);
    const int rc = f.Compute(1);
    f.SetObjectTable(nullptr);
    if (rc)
        return QStringLiteral("err ") + QString::number(f.LastError());
    _1stck r;
    f.GetResult(&r);
    if (out)
        *out = r;
    return describe(r);
}

struct Case {
    const char* formula;
    const char* expected;
};

// Checks every formula of a table against its expected outcome (see evaluate).
inline void expectAll(std::initializer_list<Case> cases, C_ComputeFormula* fields = nullptr) {
    for (const Case& c : cases)
        EXPECT_EQ(evaluate(QString::fromUtf8(c.formula), fields), QString::fromUtf8(c.expected)) << c.formula;
}

} // namespace kvptest
