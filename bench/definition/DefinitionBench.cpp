// The definition view with 2,000 objects selected: one mouse move of a drag (event and repaint),
// and one undo of the whole move.
#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/undo/URManager.h"
#include "app/views/def/FormDefView.h"
#include "app/views/page/ViewShell.h"
#include "platform/ui/ResourceIds.h"
#include "platform/ui/ResourceLibrary.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Shell = C_QuietViewShell;

struct Fixture {
    Fixture() {
        doc.AppendPage();
        C_Page* page = doc.GetPageAt(0);
        // 2,000 boxes of 4 x 3 mm in rows over the page's upper part.
        for (int i = 0; i < 2000; ++i) {
            auto box = std::make_unique<C_ItemBox>();
            const int x = 20 + (i % 40) * 50;
            const int y = 20 + (i / 40) * 40;
            box->SetPoints({x % 1100, y}, {x % 1100 + 40, y + 30});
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
    // Press on the first box, then past the drag distance: a move drag runs.
    void BeginDrag() {
        Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, start + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    }
    void EndDrag(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    Shell shell;
    C_FormDoc doc;
    std::unique_ptr<C_FormDefView> view;
    QPoint start{40, 35};
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// One mouse move of a 10 mm drag of all 2,000 objects, with the repaint it causes.
void BM_DragMove(benchmark::State& state) {
    Fixture& f = fixture();
    f.BeginDrag();
    if (f.view->GetDragState() != C_FormDefView::DragMove || f.view->GetSelection().size() != 2000) {
        state.SkipWithError("no move drag of 2,000 objects");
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
BENCHMARK(BM_DragMove)->Unit(benchmark::kMillisecond);

// The undo of a 10 mm move of all 2,000 objects (and its redo outside the timing).
void BM_UndoMove(benchmark::State& state) {
    Fixture& f = fixture();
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
}
BENCHMARK(BM_UndoMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    C_FormBaseView::SetScreenWidth(1280);
    pw::ResourceLibrary library;
    library.load();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
