// Formula text: parse, then compute with field values taken from the input, twice (the second
// computation must answer as the first).
//
// Input: a byte with the number of fields (up to 8) and the options, then per field its id byte,
// its kind byte and 12 bytes of value; the rest is the formula in Windows-1250.

#include "FuzzSupport.h"

#include "formula/Formula.h"

#include <QDateTime>
#include <QMap>

namespace {

// Answers the formula's questions about fields from the two maps, which the entry point fills
// before Compute. An id that is not in them is empty and counts as done.
class Fields : public C_ComputeFormula {
public:
    QMap<uint32_t, _1stck> values;
    QMap<uint32_t, bool> done;
    int GetVariableType(uint32_t id) override { return values.contains(id) ? values[id].type : VT_EMPTY; }
    bool IsDone(uint32_t id) override { return done.value(id, true); }
    void GetValue(uint32_t id, _1stck* value, long level) override {
        (void)level;
        if (values.contains(id))
            *value = values[id];
        else
            *value = _1stck();
    }
};

// Takes 12 bytes whatever the kind, so the kind does not shift where the next field starts. A date
// with its time uses exactly 12 (1+1+4+1+1+4), an integer 8 with the rest unused. Nothing is
// range-checked: a month of -5 reaches the formula as it is.
_1stck MakeValue(pwfuzz::Input& in, std::uint8_t kind) {
    _1stck v;
    const QByteArray raw = in.Take(12);
    pwfuzz::Input payload(reinterpret_cast<const std::uint8_t*>(raw.constData()), std::size_t(raw.size()));
    static const int kTypes[] = {VT_EMPTY,  VT_INT,   VT_REAL, VT_DATE,
                                 VT_STRING, VT_LOGIC, VT_TIME, VT_DATETIME};
    // The top bit, which the caller reads as not done, drops out here: 0x83 is 131, and 131 % 8
    // gives 3, VT_DATE.
    v.type = kTypes[kind % 8];
    switch (v.type) {
    case VT_INT:
        v.integer = payload.Value<int64_t>();
        break;
    case VT_REAL:
        v.real = payload.Value<double>();
        break;
    case VT_DATE:
    case VT_DATETIME:
        v.date.day = payload.Value<int8_t>();
        v.date.month = payload.Value<int8_t>();
        v.date.year = payload.Value<int32_t>();
        v.time.hour = payload.Value<int8_t>();
        v.time.minute = payload.Value<int8_t>();
        v.time.second = payload.Value<int32_t>();
        break;
    case VT_TIME:
        v.time.hour = payload.Value<int8_t>();
        v.time.minute = payload.Value<int8_t>();
        v.time.second = payload.Value<int32_t>();
        break;
    case VT_STRING:
        v.text = QString::fromLatin1(payload.Rest());
        break;
    case VT_LOGIC:
        v.logic = payload.Byte() & 1;
        break;
    default:
        break;
    }
    return v;
}

// A fixed clock and a fixed random sequence per computation, so that computing again must
// answer the same.
QDateTime FixedClock() {
    return QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10));
}

// Gives the result as text, to compare two computations. 17 digits tell any two doubles apart, and
// a NaN equals itself as text, which it would not as a number.
QString Describe(const CKV_Formula& f) {
    _1stck r;
    f.GetResult(&r);
    return QStringLiteral("%1 %2 %3 %4 %5 %6.%7.%8")
        .arg(r.type)
        .arg(r.integer)
        .arg(r.real, 0, 'g', 17)
        .arg(r.logic)
        .arg(r.text)
        .arg(int(r.date.day))
        .arg(int(r.date.month))
        .arg(r.date.year);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pwfuzz::Init();
    pwfuzz::Input in(data, size);
    const std::uint8_t head = in.Byte();
    Fields fields;
    // The count shares its byte with the option bits: 0x43 is 67, 67 % 9 gives 4 fields, and of
    // the options only 0x40 is set, so the text is taken as UTF-8. An id given twice keeps its
    // last value.
    for (int i = 0, n = head % 9; i < n; ++i) {
        const uint32_t id = in.Byte();
        const std::uint8_t kind = in.Byte();
        fields.done[id] = (kind & 0x80) == 0;
        fields.values[id] = MakeValue(in, kind);
    }
    const QByteArray text = in.Rest();

    CKV_Formula formula;
    formula.AllowEmpty(head & 0x10);
    formula.AllMustBeFilled(head & 0x20);
    const int parsed = (head & 0x40) ? formula.Set(QString::fromUtf8(text)) : formula.Set(text.constData());
    QString message;
    CKV_Formula::GetErrorString(&message, parsed);
    for (int i = 0; i < formula.Dependencies(); ++i)
        (void)formula.GetDep(i);
    formula.SetObjectTable(&fields);
    kvp::setClock(FixedClock);
    kvp::setRandomSeed(7);
    // Runs whatever Set answered, so Compute also meets a formula whose text did not parse.
    const int first = formula.Compute(0);
    const QString firstResult = first == 0 ? Describe(formula) : QString();
    CKV_Formula::GetErrorString(&message, formula.LastError());
    // The first computation may have drawn random numbers, so the sequence has to start over.
    kvp::setRandomSeed(7);
    const int second = formula.Compute(0);
    if (second != first || (first == 0 && Describe(formula) != firstResult))
        pwfuzz::Fail("computing a formula again answers otherwise");
    // The table is a local of this function, so the formula lets go of it before both are
    // destroyed.
    formula.SetObjectTable(nullptr);
    return 0;
}
