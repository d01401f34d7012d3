// The program as a user meets it: start-up until the main frame is shown with a form from the
// command line, and opening a large form into a window. Offscreen, with the settings in a
// temporary folder; message boxes answer at once.

#include "app/shell/application/FormDocTemplate.h"
#include "app/shell/application/PWApp.h"
#include "app/shell/frame/MainFrame.h"

#include "app/model/document/FormDoc.h"
#include "app/model/document/Page.h"
#include "app/model/fields/ISingleText.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemLine.h"
#include "app/model/objects/ItemText.h"

#include "bench/BenchRun.h"
#include "platform/ui/DataFiles.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Both benchmarks declare it before the application object, so the temporary folder outlives the
// program that keeps its settings there and is removed last.
struct Environment {
    QTemporaryDir dir;
    C_AppEnvironment env;
    C_ShellHooks hooks = C_ShellHooks::Defaults();

    Environment() {
        for (const char* sub : {"config", "data", "home"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        env.settingsFolder = dir.filePath(QStringLiteral("config"));
        env.dataFolder = dir.filePath(QStringLiteral("data"));
        env.homeFolder = dir.filePath(QStringLiteral("home"));
        // The splash and the tip would only wait for the user.
        hooks.showSplash = nullptr;
        hooks.showTipAtStartup = nullptr;
        // Answers with the first button the box's style offers, so a message cannot stop a run
        // waiting for a click. This relies on every style having at least one button.
        pw::setMessageBoxHandler(
            [](const pw::MessageBoxRequest& r) { return pw::messageBoxButtons(r.style).front(); });
    }
};

// Objects released with deleteLater() are not deleted by processEvents() alone when no event loop
// is running, so their deletion is forced first, for all receivers. The second call then handles
// what is still queued, such as repaints.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A form of one page with count objects: boxes, lines, texts and single-line fields in turn.
QString writeLargeForm(const QString& path, int count) {
    C_FormDoc doc;
    doc.OnNewDocument({});
    C_Page* page = doc.GetFirstPage();
    for (int i = 0; i < count; ++i) {
        // Layers of 25 x 30 small objects, all on the default 120 x 140 mm page.
        const int x = 20 + (i % 25) * 45;
        // A layer holds 25 x 30 = 750 objects, then the rows start again at the top: i = 749 lands
        // at x = 1100, y = 1325 and i = 750 is back at 20, 20. 10,000 objects make 13 full layers
        // and part of another.
        const int y = 20 + (i / 25) % 30 * 45;
        switch (i % 4) {
        case 0: {
            auto box = std::make_unique<C_ItemBox>();
            box->SetPosSize(x, y, 40, 30);
            page->AddItem(std::move(box));
            break;
        }
        case 1: {
            auto line = std::make_unique<C_ItemLine>();
            line->SetPoints({x, y}, {x + 40, y + 30});
            page->AddItem(std::move(line));
            break;
        }
        case 2: {
            auto text = std::make_unique<C_ItemText>();
            text->PlaceAt(x, y);
            text->SetText(QStringLiteral("Č%1").arg(i));
            page->AddItem(std::move(text));
            break;
        }
        default: {
            auto field = std::make_unique<C_ISingleText>();
            field->SetPosSize(x, y, 45, 35);
            field->SetText(QString::number(i));
            page->AddItem(std::move(field));
            break;
        }
        }
    }
    // An empty string tells the caller that the save failed.
    return doc.OnSaveDocument(path) ? path : QString();
}

void BM_StartUpToMainFrameWithExampleForm(benchmark::State& state) {
    Environment e;
    const QString example = pw::dataFile(QStringLiteral("example.pww"));
    if (example.isEmpty()) {
        state.SkipWithError("data/example.pww not found");
        return;
    }
    for (auto _ : state) {
        // On the heap, so that the program can be destroyed by hand while the timer is paused.
        auto app = std::make_unique<C_PWApp>(e.hooks, e.env);
        if (!app->InitInstance({QStringLiteral("pw"), example}) || !app->MainFrame() ||
            !app->MainFrame()->isVisible() || app->FormTemplate()->Frames().size() != 1) {
            state.SkipWithError("the program did not start with the form");
            return;
        }
        // Still inside the timing: the events that start-up leaves queued belong to what the user
        // waits for.
        settle();
        state.PauseTiming();
        // Shutting down is not timed. The instance exits before it is destroyed, and the last
        // settle() clears what both leave behind, so the next start begins without leftovers.
        app->ExitInstance();
        app.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToMainFrameWithExampleForm)->Unit(benchmark::kMillisecond);

void BM_OpenLargeFormIntoAWindow(benchmark::State& state) {
    Environment e;
    const int count = int(state.range(0));
    const QString form = writeLargeForm(e.dir.filePath(QStringLiteral("large.pww")), count);
    // One running program serves all iterations, unlike the start-up benchmark; only the form is
    // opened and closed again.
    C_PWApp app(e.hooks, e.env);
    if (form.isEmpty() || !app.InitInstance({QStringLiteral("pw")})) {
        state.SkipWithError("no form or no program");
        return;
    }
    for (auto _ : state) {
        C_FormDoc* doc = app.OpenFormFile(form);
        // Exactly one frame also shows that the form of the previous pass was really closed. The
        // item count proves that the whole form was read.
        if (!doc || app.FormTemplate()->Frames().size() != 1 ||
            doc->GetFirstPage()->GetItemCount() != count) {
            state.SkipWithError("the form did not open");
            // Leaves only the loop, not the function, so ExitInstance() below still runs after a
            // failure.
            break;
        }
        settle();
        state.PauseTiming();
        app.FormTemplate()->CloseAll();
        settle();
        state.ResumeTiming();
    }
    state.counters["objects"] = count;
    app.ExitInstance();
}
BENCHMARK(BM_OpenLargeFormIntoAWindow)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Korvalent"));
    QApplication::setApplicationName(QStringLiteral("Pagewright"));
    return pw::bench::RunBenchmarks(argc, argv);
}
