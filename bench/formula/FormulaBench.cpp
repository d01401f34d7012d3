// Parse and compute throughput of typical field formulas.

#include "formula/Formula.h"

#include "bench/BenchRun.h"
#include <benchmark/benchmark.h>

namespace {

// Times constructing a formula object, parsing a formula text and computing a parsed formula.
// Computing needs field values, so Fields answers the lookups with fixed ones: id 3 is the date
// 15.3.2026, any other id a real of 100 + id, so #1 gives 101.
class Fields : public C_ComputeFormula {
public:
    int GetVariableType(uint32_t id) override { return id == 3 ? VT_DATE : VT_REAL; }
    bool IsDone(uint32_t) override { return true; }
    void GetValue(uint32_t id, _1stck* value, long) override {
        if (id == 3) {
            value->type = VT_DATE;
            value->date.day = 15;
            value->date.month = 3;
            value->date.year = 2026;
            return;
        }
        value->type = VT_REAL;
        value->real = 100.0 + id;
    }
};

// BM_Set and BM_Compute index this table with range(0), so their DenseRange(0, 4) must change with
// its length.
const char* const kFormulas[] = {
    "(#1+#2+#4)*1.21",
    "SUM(#1,#2,#4,#5)*0.21",
    "IF(INT(GRTR(#1,1000.0)),\"nízká\",\"vysoká\")",
    "#3-1.1.2026",
    "NUMTOTEXT(INT(#1*1.21),1)+\" Kč\"",
};

void BM_Set(benchmark::State& state) {
    const QString text = QString::fromUtf8(kFormulas[state.range(0)]);
    CKV_Formula f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Set(&text));
    state.SetLabel(kFormulas[state.range(0)]);
}
BENCHMARK(BM_Set)->DenseRange(0, 4);

void BM_Compute(benchmark::State& state) {
    const QString text = QString::fromUtf8(kFormulas[state.range(0)]);
    CKV_Formula f;
    Fields fields;
    // Parsed once before the loop, so that only Compute is timed.
    if (f.Set(&text) != 0) {
        state.SkipWithError("formula does not parse");
        return;
    }
    f.SetObjectTable(&fields);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Compute(1));
    // fields is declared after f and so destroyed before it; detaching keeps f from outliving a
    // table it still points to.
    f.SetObjectTable(nullptr);
    if (f.LastError() != 0)
        state.SkipWithError("formula does not compute");
    state.SetLabel(kFormulas[state.range(0)]);
}
BENCHMARK(BM_Compute)->DenseRange(0, 4);

void BM_Construct(benchmark::State& state) {
    for (auto _ : state) {
        CKV_Formula f;
        // Taking the address keeps the otherwise unused object; its destruction is timed too.
        benchmark::DoNotOptimize(&f);
    }
}
BENCHMARK(BM_Construct);

} // namespace

int main(int argc, char** argv) {
    return pw::bench::RunBenchmarks(argc, argv);
}
