// Laying out and drawing a page of 300 filled fields (single-line, multi-line and formatted, 100
// of each) on an A4 page: at 100 % zoom into a screen image, and at 600 dpi as for printing.
// Every pass brackets the drawing as printing does, so each field's editor lays its value out
// afresh.
#include "app/model/document/FormDoc.h"
#include "app/model/fields/IFormatedText.h"
#include "app/model/fields/IMultiText.h"
#include "app/model/fields/ISingleText.h"

#include "platform/Dc.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr int kColumns = 10;
constexpr int kRows = 30;

void BuildPage(C_FormDoc& doc) {
    doc.SetPageSizeRaw(2100, 2970);
    C_Page* page = doc.AppendPage();
    FONT_PARAMS font("Arial");
    font.SetFaceAndSize("Arial", 40);
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int x = 10 + (i % kColumns) * 208, y = 90 + (i / kColumns) * 96;
        std::unique_ptr<C_ITextColumn> f;
        QString text;
        switch (i % 3) {
        case 0:
            f = std::make_unique<C_ISingleText>();
            text = QString::fromUtf8("Žluťoučký kůň %1").arg(i);
            break;
        case 1:
            f = std::make_unique<C_IMultiText>();
            text = QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy %1").arg(i);
            break;
        default:
            f = std::make_unique<C_IFormatedText>();
            text = QString::number(1000000 + i);
        }
        f->SetPoints({x, y}, {x + 190, y - 70});
        f->SetTextParams(font);
        f->SetText(text);
        f->SetCaption(QString("Pole %1:").arg(i));
        f->SetCaptionPosition(0, 0);
        page->AddItem(std::move(f));
    }
}

void DrawPage(C_Page* page, pw::Dc* dc) {
    for (int i = 0; i < page->GetItemCount(); ++i)
        page->GetItemAt(i)->BeginValueOutput();
    for (int i = 0; i < page->GetItemCount(); ++i) {
        C_Item* item = page->GetItemAt(i);
        item->Draw(dc);
        item->DrawValue(dc);
    }
    for (int i = 0; i < page->GetItemCount(); ++i)
        page->GetItemAt(i)->EndValueOutput();
}

void RunPage(benchmark::State& state, int dpi) {
    C_FormDoc doc;
    BuildPage(doc);
    // A4 at the resolution: 210 x 297 mm.
    const int w = 210 * dpi * 10 / 254, h = 297 * dpi * 10 / 254;
    QImage image(w, h, QImage::Format_RGB32);
    const int dpm = dpi * 10000 / 254;
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    for (auto _ : state) {
        image.fill(Qt::white);
        pw::Dc dc(&image);
        // Pixels per 100 mm of page at this resolution.
        dc.setPageMapping(dpi * 1000 / 254, {0, 0});
        DrawPage(doc.GetPageAt(0), &dc);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["fields"] = double(kColumns * kRows);
}

// 100 % zoom: the page at the screen's 96 dpi.
void BM_DrawFieldPageScreen(benchmark::State& state) {
    RunPage(state, 96);
}
BENCHMARK(BM_DrawFieldPageScreen)->Unit(benchmark::kMillisecond);

void BM_DrawFieldPage600dpi(benchmark::State& state) {
    RunPage(state, 600);
}
BENCHMARK(BM_DrawFieldPage600dpi)->Unit(benchmark::kMillisecond);

} // namespace
