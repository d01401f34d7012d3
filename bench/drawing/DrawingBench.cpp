// Costs of measuring on the reference device and of drawing a page through the device context.
#include "platform/Dc.h"
#include "platform/ReferenceDevice.h"
#include "platform/TextPlacement.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

const pw::Font kFont("Times New Roman", 42);

// The editors re-measure five characters around every edit.
void BM_PlacementOfFiveCharacters(benchmark::State& state) {
    QList<int> widths;
    const QString text = "Praha";
    for (auto _ : state)
        benchmark::DoNotOptimize(pw::GetRefCharacterPlacement(kFont, text, widths));
}
BENCHMARK(BM_PlacementOfFiveCharacters);

// A whole text measured after it is set (pieces of 512 characters beyond 511).
void BM_PlacementOfText(benchmark::State& state) {
    QList<int> widths;
    const QString text = QString("Příliš žluťoučký kůň úpěl ďábelské ódy. ")
                             .repeated(int(state.range(0)) / 40 + 1)
                             .left(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pw::GetRefCharacterPlacement(kFont, text, widths));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlacementOfText)->Arg(40)->Arg(511)->Arg(4000);

// A page of shapes and text lines on a screen image at 100 % zoom.
void BM_DrawPage(benchmark::State& state) {
    QImage image(800, 1131, QImage::Format_RGB32);
    const QString line = "Jméno a příjmení, datum narození";
    for (auto _ : state) {
        pw::Dc dc(&image);
        dc.setPageMapping(379, QPoint(0, 0));
        dc.fillSolidRect(QRect(0, 0, 2100, 2970), 0xFFFFFF);
        dc.setPen(
            pw::Pen{pw::PenStyle::Geometric | pw::PenStyle::EndCapFlat | pw::PenStyle::InsideFrame, 5, 0});
        dc.setBrush(pw::Brush{pw::Brush::Hatched, 0x808080, pw::Hatch::Cross});
        dc.setFont(kFont);
        for (int i = 0; i < 40; ++i) {
            dc.drawRectangle(QRect(100, 100 + i * 70, 1900, 60));
            dc.drawText(QPoint(120, 110 + i * 70), line);
        }
    }
}
BENCHMARK(BM_DrawPage);

} // namespace
