// The definition view with all of 2,000 or 10,000 objects selected: one mouse move of a drag
// (event and repaint), one undo of the whole move, a keyboard move from the release of Ctrl to the
// repainted page, and for comparison one repaint of the whole visible page.
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/undo/URManager.h"
#include "app/views/def/FormDefView.h"
#include "app/views/page/ViewShell.h"
#include "bench/BenchRun.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/ResourceLibrary.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using Shell = C_QuietViewShell;

struct Fixture {
    explicit Fixture(int count) {
        doc.SetPageSizeRaw(2100, 2970);
        doc.AppendPage();
        C_Page* page = doc.GetPageAt(0);
        // Boxes of 1.5 x 2 mm, a hundred to a row, from the top of the page down.
        for (int i = 0; i < count; ++i) {
            auto box = std::make_unique<C_ItemBox>();
            const int x = 20 + (i % 100) * 20;
            const int y = 20 + (i / 100) * 28;
            box->SetPoints({x, y}, {x + 15, y + 20});
            page->AddItem(std::move(box));
        }
        view = std::make_unique<C_FormDefView>(&doc, &shell);
        view->resize(1000, 800);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        view->OnCommand(pw::cmd::EditSelectAll);
        view->viewport()->repaint();
    }
    void Mouse(QEvent::Type type, QPoint doc, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPoint p = view->DocToClientPoint(doc);
        QMouseEvent e(type, QPointF(p), QPointF(view->viewport()->mapToGlobal(p)), button, buttons, {});
        QApplication::sendEvent(view->viewport(), &e);
    }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent e(type, key, modifiers);
        QApplication::sendEvent(view.get(), &e);
    }
    // Press inside the selection, then past the drag distance: a move drag runs.
    void BeginDrag() {
        Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, start + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    }
    void EndDrag(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    bool AllSelected() const { return int(view->GetSelection().size()) == doc.GetPageAt(0)->GetItemCount(); }

    Shell shell;
    C_FormDoc doc;
    std::unique_ptr<C_FormDefView> view;
    QPoint start{27, 30};
};

// One fixture per object count, made on first use and destroyed before the application.
std::map<int, std::unique_ptr<Fixture>>& fixtures() {
    static std::map<int, std::unique_ptr<Fixture>> made;
    return made;
}

Fixture& fixture(int count) {
    std::unique_ptr<Fixture>& f = fixtures()[count];
    if (!f)
        f = std::make_unique<Fixture>(count);
    return *f;
}

// One mouse move of a drag of every object, with the repaint it causes.
void BM_DragMove(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    f.BeginDrag();
    if (f.view->GetDragState() != C_FormDefView::DragMove || !f.AllSelected()) {
        state.SkipWithError("no move drag of every object");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 10 mm, a tenth of a millimetre per pixel or more per move.
        const int dx = 30 + (step++ % 100);
        f.Mouse(QEvent::MouseMove, f.start + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
        f.view->viewport()->repaint();
    }
    f.EndDrag(f.start + QPoint(30, 0));
    f.view->OnCommand(pw::cmd::EditUndo);
    f.view->OnCommand(pw::cmd::EditSelectAll);
}
BENCHMARK(BM_DragMove)->Arg(2000)->Unit(benchmark::kMillisecond);

// The undo of a 10 mm move of every object (and its redo outside the timing).
void BM_UndoMove(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    f.BeginDrag();
    f.Mouse(QEvent::MouseMove, f.start + QPoint(100, 0), Qt::NoButton, Qt::LeftButton);
    f.EndDrag(f.start + QPoint(100, 0));
    C_URManager* undo = f.view->GetCurrentPage()->GetUndoManager();
    if (!undo->CanUndo()) {
        state.SkipWithError("the move made no undo step");
        return;
    }
    for (auto _ : state) {
        f.view->OnCommand(pw::cmd::EditUndo);
        f.view->viewport()->repaint();
        state.PauseTiming();
        undo->Redo();
        state.ResumeTiming();
    }
    f.view->OnCommand(pw::cmd::EditUndo);
    f.view->OnCommand(pw::cmd::EditSelectAll);
}
BENCHMARK(BM_UndoMove)->Arg(2000)->Unit(benchmark::kMillisecond);

// Ctrl+arrow moves every selected object by a millimetre; timed from the release of Ctrl, which
// places the objects, to the idle event loop, when the page shows the objects and their marks
// where they went.
void BM_KeyMoveReleaseToPainted(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    if (!f.AllSelected()) {
        state.SkipWithError("not every object is selected");
        return;
    }
    C_Item* first = f.doc.GetPageAt(0)->GetItemAt(0);
    const QPoint before = first->GetPosition();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Right and left by turns, so that the objects stay where they are measured.
        const int key = step++ % 2 == 0 ? Qt::Key_Right : Qt::Key_Left;
        f.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        f.Key(QEvent::KeyPress, key, Qt::ControlModifier);
        f.Key(QEvent::KeyRelease, key, Qt::ControlModifier);
        QApplication::processEvents();
        state.ResumeTiming();
        // The repaint goes the way of every update: what the view asked for, painted and shown
        // when the event loop comes round.
        f.Key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::processEvents();
    }
    if (step % 2 == 1) {
        f.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        f.Key(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier);
        f.Key(QEvent::KeyRelease, Qt::Key_Left, Qt::ControlModifier);
        f.Key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    }
    if (first->GetPosition() != before || f.view->GetDragState() != C_FormDefView::DragNone)
        state.SkipWithError("the keyboard moves did not come back to the start");
}
BENCHMARK(BM_KeyMoveReleaseToPainted)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// For comparison: the whole visible page drawn afresh, as a change of zoom draws it.
void BM_FullRepaint(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        f.view->SetZoom(step++ % 2 == 0 ? 101 : 100);
        f.view->viewport()->repaint();
    }
    f.view->SetZoom(100);
}
BENCHMARK(BM_FullRepaint)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless told otherwise: under an X server (QT_QPA_PLATFORM=xcb) the times include
    // showing the painted areas on the screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    C_FormBaseView::SetScreenWidth(1280);
    pw::ResourceLibrary library;
    library.load();
    const int status = pw::bench::RunBenchmarks(argc, argv);
    // The views go while the application and the resources they use are still there.
    fixtures().clear();
    return status;
}
