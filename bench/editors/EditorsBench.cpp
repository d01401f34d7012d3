// Costs of the in-place text editors and of finding fonts: a typed character re-measures only its
// neighbourhood and lays the text out again; a whole text is measured after it is set.
#include "app/model/editors/FormatedEdit.h"
#include "app/model/editors/MultilineEdit.h"
#include "app/model/objects/FontCache.h"

#include "platform/Dc.h"

#include <benchmark/benchmark.h>

namespace {

const QString kSample = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy. ");

FONT_PARAMS Params() {
    FONT_PARAMS p;
    p.SetFaceAndSize(QStringLiteral("Arial"), 42);
    return p;
}

// One character typed into the middle of a multi-line text of range(0) characters, and taken out
// again: two single edits, each re-measuring five characters and laying the text out.
void BM_TypeIntoMultilineText(benchmark::State& state) {
    const DocRect field(0, 0, 1800, 100000);
    C_MultilineEdit edit(nullptr, &field, C_MultilineEdit::FLAG_MULTILINE);
    const FONT_PARAMS p = Params();
    edit.SetFontParams(&p);
    edit.SetText(kSample.repeated(int(state.range(0)) / 40 + 1).left(int(state.range(0))));
    edit.Layout(nullptr);
    const int middle = edit.GetLength() / 2;
    for (auto _ : state) {
        edit.InsertCharAt(middle, QChar('x'));
        edit.DeleteCharAt(middle);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypeIntoMultilineText)->Arg(40)->Arg(500)->Arg(4000);

// A whole text set, measured and laid out (what a paste or a new value costs).
void BM_SetAndLayOutText(benchmark::State& state) {
    const DocRect field(0, 0, 1800, 100000);
    C_MultilineEdit edit(nullptr, &field, C_MultilineEdit::FLAG_MULTILINE);
    const FONT_PARAMS p = Params();
    edit.SetFontParams(&p);
    const QString text = kSample.repeated(int(state.range(0)) / 40 + 1).left(int(state.range(0)));
    for (auto _ : state) {
        edit.SetText(text);
        edit.Layout(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetAndLayOutText)->Arg(40)->Arg(500)->Arg(4000);

// A comb of 250 cells laid out.
void BM_FormattedLayout(benchmark::State& state) {
    const DocRect field(0, 0, 25000, 300);
    C_FormatedEdit edit(nullptr, &field, 0);
    const FONT_PARAMS p = Params();
    edit.SetFontParams(&p);
    edit.SetMask(QByteArray(250, char(C_FormatedEdit::SEP_FULL)), QString(250, QChar(0)), 250);
    edit.SetText(kSample.repeated(7));
    for (auto _ : state)
        edit.Layout(nullptr);
}
BENCHMARK(BM_FormattedLayout);

// Finding the font of a record that has none: a cache hit among range(0) other fonts.
void BM_FontCacheHit(benchmark::State& state) {
    std::vector<FONT_PARAMS> others;
    for (int i = 0; i < state.range(0); ++i) {
        FONT_PARAMS o;
        o.SetFaceAndSize(QStringLiteral("Arial"), std::uint16_t(100 + i));
        C_FontSelector s(&o);
        others.push_back(o);
    }
    FONT_PARAMS p = Params();
    { C_FontSelector first(&p); }
    for (auto _ : state) {
        p.DropFont();
        C_FontSelector s(&p);
        benchmark::DoNotOptimize(s.GetFont().Get());
    }
}
BENCHMARK(BM_FontCacheHit)->Arg(0)->Arg(100)->Arg(1000);

} // namespace
