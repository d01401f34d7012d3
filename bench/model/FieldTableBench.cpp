// Fields added to and removed from a page one by one while the form's field table exists (as in
// fill mode), the delete command on all of them and its undo and redo, pasting a block of fields
// into the middle, removing duplicated fields, and recomputing a long chain of formulas. The table
// is read once after each series, so the rebuild it needs is part of the time. Removing the first
// field in fill order renumbers every later field, so removing them one by one from the bottom
// changes n * n / 2 numbers and cannot grow slower than that; the same holds for pasting into the
// middle one by one, which is why a paste goes in at once.
#include "app/model/document/FormDoc.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/undo/URAction.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<C_ISingleText> MakeField(int i) {
    auto f = std::make_unique<C_ISingleText>();
    const int x = 10 + (i % 40) * 50, y = 100 + (i / 40) % 60 * 45;
    f->SetPoints({x, y}, {x + 45, y - 40});
    return f;
}

// A form of one page with n fields and a field table.
struct Form {
    C_FormDoc doc;
    C_Page* page = nullptr;
    explicit Form(int n) {
        doc.SetPageSizeRaw(2100, 2970);
        page = doc.AppendPage();
        for (int i = 0; i < n; ++i)
            page->AddItem(MakeField(i));
        doc.RebuildFieldTable();
    }
};

void SetCounters(benchmark::State& state) {
    state.SetComplexityN(state.range(0));
    state.counters["per_field"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AddFieldsOneByOne(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Form>(0);
        std::vector<std::unique_ptr<C_ISingleText>> fields;
        for (int i = 0; i < n; ++i)
            fields.push_back(MakeField(i));
        state.ResumeTiming();
        for (auto& f : fields)
            form->page->AddItem(std::move(f));
        benchmark::DoNotOptimize(form->doc.LookupField(1));
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    SetCounters(state);
}

// fromTop: the last in drawing order first (as undoing the additions does); otherwise the first.
void RemoveOneByOne(benchmark::State& state, bool fromTop) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Form>(n);
        std::vector<std::unique_ptr<C_Item>> removed;
        removed.reserve(size_t(n));
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            removed.push_back(form->page->RemoveItemAt(fromTop ? form->page->GetItemCount() - 1 : 0));
        benchmark::DoNotOptimize(form->doc.LookupField(1));
        state.PauseTiming();
        removed.clear();
        form.reset();
        state.ResumeTiming();
    }
    SetCounters(state);
}

void BM_RemoveFieldsOneByOneFromTop(benchmark::State& state) {
    RemoveOneByOne(state, true);
}

void BM_RemoveFieldsOneByOneFromBottom(benchmark::State& state) {
    RemoveOneByOne(state, false);
}

// The delete command on every field of the page, recorded first to last for undo.
void BM_DeleteAllFields(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Form>(n);
        auto action = std::make_unique<C_URObjRemoved>(form->page);
        state.ResumeTiming();
        for (const auto& item : form->page->GetItemList())
            action->AddObject(item.get());
        action->RemoveFromPage();
        benchmark::DoNotOptimize(form->doc.LookupField(1));
        state.PauseTiming();
        if (action->GetCount() != n)
            state.SkipWithError("not every field left");
        action.reset();
        form.reset();
        state.ResumeTiming();
    }
    SetCounters(state);
}

// n fields in pairs lying on one another: half of them go.
void BM_RemoveDuplicateFields(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Form>(0);
        for (int i = 0; i < n; ++i) {
            auto f = std::make_unique<C_ISingleText>();
            const int k = i / 2, x = 10 + (k % 40) * 50, y = 100 + (k / 40) % 60 * 45;
            f->SetPoints({x, y}, {x + 45, y - 40 + k / 2400}); // distinct places and sizes
            form->page->AddItem(std::move(f));
        }
        form->doc.RebuildFieldTable();
        state.ResumeTiming();
        if (form->doc.OnRemoveDuplicateFields() != n / 2)
            state.SkipWithError("wrong number of duplicates");
        benchmark::DoNotOptimize(form->doc.LookupField(1));
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    SetCounters(state);
}

// Undoing the delete command on every field of the page: the fields go back in front of their
// followers, last removed first. The redo takes them off again.
void UndoDeleteAll(benchmark::State& state, bool redo) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Form>(n);
        auto action = std::make_unique<C_URObjRemoved>(form->page);
        for (const auto& item : form->page->GetItemList())
            action->AddObject(item.get());
        action->RemoveFromPage();
        form->doc.LookupField(1);
        std::unique_ptr<C_URAction> inverse;
        if (redo)
            inverse = action->Execute();
        state.ResumeTiming();
        inverse = redo ? inverse->Execute() : action->Execute();
        benchmark::DoNotOptimize(form->doc.LookupField(1));
        state.PauseTiming();
        if (form->page->GetItemCount() != (redo ? 0 : n))
            state.SkipWithError("the fields did not come back");
        inverse.reset();
        action.reset();
        form.reset();
        state.ResumeTiming();
    }
    SetCounters(state);
}

void BM_UndoDeleteAllFields(benchmark::State& state) {
    UndoDeleteAll(state, false);
}

void BM_RedoDeleteAllFields(benchmark::State& state) {
    UndoDeleteAll(state, true);
}

// Pasting n fields into a page of n: the block takes the fill-order numbers from the middle on and
// goes in front of the middle object, so every paste moves half of the numbers.
void AddInTheMiddle(benchmark::State& state, bool atOnce) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Form>(n);
        C_Item* middle = form->page->GetItemAt(n / 2);
        std::vector<C_Page::NewItem> paste;
        for (int i = 0; i < n; ++i) {
            auto f = MakeField(i);
            f->SetOrder(n / 2 + 1 + i);
            paste.push_back({std::move(f), middle});
        }
        state.ResumeTiming();
        if (atOnce) {
            form->page->AddItems(std::move(paste));
        } else {
            for (auto& p : paste)
                form->page->AddItem(std::move(p.item), p.before);
        }
        benchmark::DoNotOptimize(form->doc.LookupField(1));
        state.PauseTiming();
        if (form->page->GetFieldCount() != 2 * n)
            state.SkipWithError("not every field went in");
        form.reset();
        state.ResumeTiming();
    }
    SetCounters(state);
}

void BM_AddFieldsInTheMiddleOneByOne(benchmark::State& state) {
    AddInTheMiddle(state, false);
}

void BM_AddFieldsInTheMiddleAtOnce(benchmark::State& state) {
    AddInTheMiddle(state, true);
}

#define FIELD_RANGE ->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_AddFieldsOneByOne) FIELD_RANGE->Complexity(benchmark::oNLogN);
BENCHMARK(BM_RemoveFieldsOneByOneFromTop) FIELD_RANGE->Complexity(benchmark::oNLogN);
BENCHMARK(BM_RemoveFieldsOneByOneFromBottom) FIELD_RANGE->Complexity(benchmark::oNLogN);
BENCHMARK(BM_DeleteAllFields) FIELD_RANGE->Complexity(benchmark::oNLogN);
BENCHMARK(BM_RemoveDuplicateFields) FIELD_RANGE->Complexity(benchmark::oNLogN);
BENCHMARK(BM_UndoDeleteAllFields) FIELD_RANGE->Complexity(benchmark::oNLogN);
BENCHMARK(BM_RedoDeleteAllFields) FIELD_RANGE->Complexity(benchmark::oNLogN);
BENCHMARK(BM_AddFieldsInTheMiddleOneByOne) FIELD_RANGE->Complexity(benchmark::oNLogN);
BENCHMARK(BM_AddFieldsInTheMiddleAtOnce) FIELD_RANGE->Complexity(benchmark::oNLogN);

// Field k = #(k-1) + 1: the whole chain computes inside the last field's computation.
void BM_RecomputeChain(benchmark::State& state) {
    const int n = int(state.range(0));
    Form form(0);
    for (int id = 1; id <= n; ++id) {
        auto f = MakeField(id);
        f->SetValueType(VT_INT);
        if (id == 1)
            f->SetText(QStringLiteral("1"));
        else
            f->SetFormula(QStringLiteral("#%1+1").arg(id - 1));
        form.page->AddItem(std::move(f));
    }
    auto* last = static_cast<C_ISingleText*>(form.page->GetItemAt(n - 1));
    for (auto _ : state) {
        form.doc.RebuildFieldTable(); // marks every field
        form.doc.RecomputeAll();
    }
    if (last->GetText() != QString::number(n))
        state.SkipWithError("the chain computed a wrong value");
    SetCounters(state);
}
BENCHMARK(BM_RecomputeChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
