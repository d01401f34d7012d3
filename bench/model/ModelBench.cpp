// Opening and saving a large form: 20 pages, 10,000 shapes in all. Peak memory is the process's
// high-water mark (resident set), reported with each benchmark.
#include "app/model/document/FormDoc.h"
#include "app/model/objects/ItemBox.h"
#include "app/model/objects/ItemEllipse.h"
#include "app/model/objects/ItemLine.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kPages = 20;
constexpr int kObjects = 10000;

// Gives every page the same 500 objects (10000 / 20), their kind chosen by i % 3: 167 lines, 167
// ellipses and 166 boxes. The integer division would drop a remainder, so kObjects has to stay a
// multiple of kPages for the total to hold.
void BuildForm(C_FormDoc& doc) {
    doc.SetPageSizeRaw(2100, 2970);
    for (int p = 0; p < kPages; ++p) {
        C_Page* page = doc.AppendPage();
        for (int i = 0; i < kObjects / kPages; ++i) {
            // The two strides scatter the objects and wrap at different limits: i = 60 gives x =
            // 2220 % 2000 = 220 and y = 3180 % 2900 = 280. The far corner reaches at most 2059 and
            // 2939, which keeps every object inside the 2100 x 2970 page.
            const int x = (i * 37) % 2000, y = (i * 53) % 2900;
            std::unique_ptr<C_Item> item;
            switch (i % 3) {
            case 0:
                item = std::make_unique<C_ItemLine>();
                break;
            case 1:
                item = std::make_unique<C_ItemEllipse>();
                break;
            default:
                item = std::make_unique<C_ItemBox>();
            }
            item->SetPoints({x, y}, {x + 60, y + 40});
            page->AddItem(std::move(item));
        }
    }
}

// Writes into memory, so the benchmarks built on it measure the model's serialisation and no disk.
// The returned array shares the buffer's bytes by reference count and stays valid after the buffer
// is gone.
QByteArray Save(C_FormDoc& doc) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    doc.WriteTo(&buf);
    return buf.data();
}

// Linux gives ru_maxrss in kilobytes, hence the division by 1024. The mark covers the whole
// process and never falls, so a benchmark that runs later reports at least the peak of those
// before it; run one alone to see its own.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_SaveForm(benchmark::State& state) {
    C_FormDoc doc;
    BuildForm(doc);
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray data = Save(doc);
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_bytes"] = double(bytes);
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_SaveForm)->Unit(benchmark::kMillisecond);

void BM_OpenForm(benchmark::State& state) {
    QByteArray data;
    {
        // The source form lives only in this block: during the timed loop just its saved bytes
        // remain. Building it still counts towards the peak reported below.
        C_FormDoc doc;
        BuildForm(doc);
        data = Save(doc);
    }
    for (auto _ : state) {
        // Declared inside the loop, so each pass reads into an empty document and the time
        // includes destroying its 10,000 objects.
        C_FormDoc doc;
        QBuffer buf(&data);
        buf.open(QIODevice::ReadOnly);
        if (!doc.ReadFrom(&buf))
            state.SkipWithError("the form did not read");
        benchmark::DoNotOptimize(doc.GetPageCount());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_OpenForm)->Unit(benchmark::kMillisecond);

// Opening and saving the form through files, side by side with reading the same bytes raw and
// writing them as durably (a save file: written, flushed to the disk and renamed). Each
// iteration runs both, one after the other, so that the disk's moods hit both alike; the counters
// give the medians and their ratio (form / raw).
void BM_OpenSaveVersusRawIo(benchmark::State& state) {
    QTemporaryDir dir;
    const QString form = dir.filePath("form.pww");
    const QString saved = dir.filePath("saved.pww");
    const QString raw = dir.filePath("raw.pww");
    {
        // The input is written once by the document's own save, before any timing, and both halves
        // of each iteration then read this same file.
        C_FormDoc doc;
        BuildForm(doc);
        if (!doc.OnSaveDocument(form)) {
            state.SkipWithError("the form did not save");
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> formMs, rawMs;
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            // The block ends before t1 is taken, so freeing the document counts as part of the
            // form's time.
            C_FormDoc doc;
            if (!doc.OnOpenDocument(form) || !doc.OnSaveDocument(saved))
                state.SkipWithError("the form did not open or save");
        }
        const auto t1 = Clock::now();
        {
            QFile in(form);
            in.open(QIODevice::ReadOnly);
            const QByteArray data = in.readAll();
            bytes = data.size();
            // QSaveFile writes to a temporary file and puts it in place of the target only in
            // commit(). A short write is caught by comparing the count with the size of the data.
            QSaveFile out(raw);
            if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
                state.SkipWithError("the raw copy failed");
        }
        const auto t2 = Clock::now();
        formMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        rawMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    // Takes its vector by value because sorting reorders it. With an even number of samples it
    // picks the upper of the middle two: {4, 1, 3, 2} gives 3. No samples give 0, which the ratio
    // below guards against as a divisor.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double f = median(formMs), r = median(rawMs);
    state.counters["form_ms"] = f;
    state.counters["raw_ms"] = r;
    state.counters["ratio"] = r > 0 ? f / r : 0;
    state.counters["file_bytes"] = double(bytes);
}
// Two seconds at least, so that the medians rest on more than a few disk accesses.
BENCHMARK(BM_OpenSaveVersusRawIo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
