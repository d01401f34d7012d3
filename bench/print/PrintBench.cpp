// A filled form of 20 pages printed to PDF at 600 dpi by the print routine, as the fill view prints
// it (the values alone). The time per page is reported as a counter.

#include "app/model/document/FormDoc.h"
#include "app/model/fields/ISingleText.h"
#include "app/views/page/FormPageView.h"
#include "app/views/page/ViewShell.h"
#include "app/views/print/FormPrint.h"
#include "bench/BenchRun.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Shell = C_QuietViewShell;

constexpr int kPages = 20;
constexpr int kFieldsPerPage = 40;

void BM_PrintFilledForm(benchmark::State& state) {
    QTemporaryDir dir;
    Shell shell;
    C_FormDoc doc;
    doc.SetPageSizeRaw(2100, 2970);
    FONT_PARAMS font("Arial");
    font.SetFaceAndSize("Arial", 40);
    for (int p = 0; p < kPages; ++p) {
        C_Page* page = doc.AppendPage();
        for (int f = 0; f < kFieldsPerPage; ++f) {
            auto field = std::make_unique<C_ISingleText>();
            // Each field has a row of its own while the columns alternate: f = 0 spans x 100 to
            // 1000 at y 150 to 210, f = 1 spans x 1100 to 2000 at y 220 to 280. The last one, f =
            // 39, ends at y = 2940, just inside the page height of 2970.
            const int y = 150 + f * 70;
            field->SetPoints({100 + (f % 2) * 1000, y + 60}, {1000 + (f % 2) * 1000, y});
            field->SetTextParams(font);
            field->SetText(
                QStringLiteral("Hodnota %1 na straně %2: Příliš žluťoučký kůň").arg(f + 1).arg(p + 1));
            page->AddItem(std::move(field));
        }
    }
    // The view is given pointers to the document and the shell, so it is declared after both and
    // destroyed before them.
    C_FormPageView view(C_FormPageView::Mode::Fill, &doc, &shell);
    view.OnInitialUpdate();
    // Made once, after all pages are appended, and reused by every iteration; its cost is not
    // measured.
    const C_PrintDlgInfo request = MakePrintRequest(doc, {});
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A fresh printer for each pass, with its setup inside the timing; every pass writes to
        // the same file name. The manual clock stops before the printer is destroyed, whereas the
        // library's own time includes that too.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("form.pdf"));
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        if (PrintForm(view, request, printer, {}) != C_PrintResult::Printed)
            state.SkipWithError("the PDF could not be written");
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // A plain number: the library shows an inverted rate with the unit "s" whatever it holds.
    if (state.iterations() > 0)
        state.counters["ms_per_page"] = totalMs / double(state.iterations()) / kPages;
    state.counters["pages"] = kPages;
}
// Wall-clock time, so that waiting for the output file counts as well as processor time.
BENCHMARK(BM_PrintFilledForm)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication is constructed, which is when Qt chooses its platform
    // plugin. With this one no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return pw::bench::RunBenchmarks(argc, argv);
}
