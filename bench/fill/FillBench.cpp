// Costs of one keystroke in fill mode: the character typed into the active editor (fit test and
// layout), the value taken into its field with the recomputation of 1,000 fields that depend on
// it, and the view repainting the fields that changed. Then the commit of a value with Tab, from
// the key to the repainted page and to the idle event loop, beside one repaint of the whole page.
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/editors/FillHelperControl.h"
#include "app/model/fields/ISingleText.h"
#include "app/views/editors/EditorHostWindow.h"
#include "app/views/fill/FormFillView.h"
#include "app/views/page/ViewShell.h"
#include "bench/BenchRun.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

using NoShell = C_QuietViewShell;

// The fill view counting the objects it draws: a repaint should draw the changed fields only.
class CountingFillView : public C_FormFillView {
public:
    using C_FormFillView::C_FormFillView;
    void DrawItem(C_Item* item, pw::Dc* dc) override {
        ++drawn;
        C_FormFillView::DrawItem(item, dc);
    }
    long long drawn = 0;
};

// A page with one typed field at the top, a plain field beside it (the next in the fill order,
// where Tab goes) and range(0) fields computed from the first below, in a grid.
struct Form {
    explicit Form(int dependents) {
        doc.SetPageSizeRaw(2100, 2970);
        C_Page* page = doc.AppendPage();
        auto add = [&](QRect r) {
            auto f = std::make_unique<C_ISingleText>();
            f->SetPoints(r.topLeft(), QPoint(r.x() + r.width(), r.y() + r.height()));
            return static_cast<C_ISingleText*>(page->AddItem(std::move(f)));
        };
        source = add({100, 100, 800, 80});
        source->SetValueType(VT_INT);
        next = add({1000, 100, 800, 80});
        const QString formula = "#" + QString::number(source->GetFieldId()) + "+1";
        // Without captions and a few millimetres apart, so that each repaints an area of its own.
        for (int i = 0; i < dependents; ++i) {
            C_ISingleText* d = add({100 + (i % 20) * 95, 300 + (i / 20) * 50, 60, 30});
            d->SetCaption(QString());
            d->SetFormula(formula);
        }
        C_FormBaseView::SetScreenWidth(1000);
        view = std::make_unique<CountingFillView>(&doc, &shell);
        view->resize(900, 900);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        view->ActivateColumn(source, 0);
        editor = source->GetEditor();
    }
    // The typed field becomes active again with a digit typed at the end, not yet committed.
    void TypeIntoSource(int n) {
        view->ActivateColumn(source, 0);
        editor = source->GetEditor();
        editor->OnKeyDown(Qt::Key_End, Qt::ControlModifier);
        if (editor->GetText().size() >= 6)
            editor->SetText(QString());
        editor->OnText(QString::number(n % 10));
    }
    // Tab pressed in the active field's editor window: the value is committed, its dependents
    // recomputed and the next field activated. False when no editor window had the key.
    bool Tab() {
        QWidget* window = view->GetActiveEditorWidget();
        if (!window)
            return false;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(window, &press);
        return true;
    }
    // One digit typed at the end (the text kept short) and taken into the field.
    void Keystroke(int n) {
        editor->OnKeyDown(Qt::Key_End, Qt::ControlModifier);
        if (editor->GetText().size() >= 6)
            editor->SetText(QString());
        editor->OnText(QString::number(n % 10));
        source->SetText(editor->GetText());
    }

    NoShell shell;
    C_FormDoc doc;
    C_ISingleText* source = nullptr;
    C_ISingleText* next = nullptr;
    std::unique_ptr<CountingFillView> view;
    C_FillHelperControl* editor = nullptr;
};

// The model's part: the character and the recomputation of the dependents (their repaints are
// only requested).
void BM_KeystrokeModelWork(benchmark::State& state) {
    Form form(int(state.range(0)));
    int n = 0;
    for (auto _ : state)
        form.Keystroke(n++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeystrokeModelWork)->Arg(1000)->Unit(benchmark::kMicrosecond);

// End to end: the same, then the view paints what changed (page image, editor window).
void BM_KeystrokeToRepaintedFields(benchmark::State& state) {
    Form form(int(state.range(0)));
    int n = 0;
    form.view->drawn = 0;
    for (auto _ : state) {
        form.Keystroke(n++);
        form.view->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["drawn_per_key"] = double(form.view->drawn) / double(state.iterations());
    int inSight = 0;
    for (const auto& item : form.doc.GetFirstPage()->GetItemList())
        if (item.get() != form.source->GetItem() && item.get() != form.next->GetItem() &&
            form.view->viewport()->rect().intersects(
                form.view->DocToClientRect(item->GetBoundRect()).normalized()))
            ++inSight;
    state.counters["changed_in_sight"] = inSight;
}
BENCHMARK(BM_KeystrokeToRepaintedFields)->Arg(1000)->Unit(benchmark::kMicrosecond);

// What a repaint costs when nothing changed: the frame put together and shown.
void BM_RepaintUnchanged(benchmark::State& state) {
    Form form(int(state.range(0)));
    form.view->viewport()->repaint();
    for (auto _ : state)
        form.view->viewport()->repaint();
}
BENCHMARK(BM_RepaintUnchanged)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Values committed with Tab, each timed from the key until settle has run.
void TimeTabCommits(benchmark::State& state, void (*settle)(Form& form)) {
    Form form(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.TypeIntoSource(n++);
        settle(form);
        state.ResumeTiming();
        if (!form.Tab()) {
            state.SkipWithError("no editor window took the Tab");
            break;
        }
        settle(form);
    }
    if (!state.error_occurred() && form.view->GetActiveField() != form.next)
        state.SkipWithError("Tab did not move on to the next field");
}

// Until the view has painted the page again.
void BM_TabCommitToRepaint(benchmark::State& state) {
    TimeTabCommits(state, [](Form& form) { form.view->viewport()->repaint(); });
}
BENCHMARK(BM_TabCommitToRepaint)->Arg(1000)->Unit(benchmark::kMillisecond);

// Until the event loop is idle: every update the commit asked for is painted and shown.
void BM_TabCommitToIdle(benchmark::State& state) {
    TimeTabCommits(state, [](Form&) { QApplication::processEvents(); });
}
BENCHMARK(BM_TabCommitToIdle)->Arg(1000)->Unit(benchmark::kMillisecond);

// For comparison: the whole visible page drawn afresh.
void BM_FullRepaint(benchmark::State& state) {
    Form form(int(state.range(0)));
    for (auto _ : state) {
        form.view->InvalidateAll();
        form.view->viewport()->repaint();
    }
}
BENCHMARK(BM_FullRepaint)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless told otherwise: under an X server (QT_QPA_PLATFORM=xcb) the times include
    // showing the painted areas on the screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return pw::bench::RunBenchmarks(argc, argv);
}
