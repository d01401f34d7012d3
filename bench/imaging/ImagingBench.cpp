// Loading, saving and painting-conversion of a scanned A4 page (2480 x 3508 pixels, 300 dpi) at
// 1, 8 and 24 bits, as BMP and PCX, each row compared with ImageMagick's convert doing the same
// read or write. The counter "convert_ratio" is convert's time divided by ours (above 1: we are
// faster); convert's process start is measured once and taken off its times.

#include "imaging/Bitmap.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <random>

namespace {

constexpr int kWidth = 2480, kHeight = 3508;

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

// A page as a scanner gives it: mostly white with lines of text-like runs, so the run-length
// coding of PCX has the work it has on real scans.
void MakePage(CKV_Bitmap& page, int depth) {
    static const int bits[] = {1, 4, 8, 8, 24};
    BITMAP h;
    h.bmWidth = kWidth;
    h.bmHeight = kHeight;
    h.bmBitsPixel = std::uint16_t(bits[depth]);
    h.bmWidthBytes = (kWidth * h.bmBitsPixel + 15) / 16 * 2;
    std::vector<BYTE> px(size_t(h.bmWidthBytes) * kHeight, 0xFF);
    std::mt19937 rng(7);
    for (int r = 0; r < kHeight; ++r) {
        if ((r / 40) % 2)
            continue;
        BYTE* row = px.data() + size_t(r) * h.bmWidthBytes;
        for (int x = 0; x < h.bmWidthBytes; ++x)
            if (rng() % 5 == 0)
                row[x] = BYTE(rng());
    }
    h.bmBits = px.data();
    DWORD palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = DWORD(i) * 0x010101u;
    page.Recreate(&h, int(px.size()), depth, nullptr, 0, palette, 210, 297);
}

double Seconds(const QString& command) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        QProcess p;
        p.start("/bin/sh", {"-c", command});
        p.waitForFinished(-1);
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The page file of each depth and format, written once by us.
QString PageFile(int depth, const char* ext) {
    static std::map<QString, QString> files;
    const QString key = QStringLiteral("page%1.%2").arg(depth).arg(ext);
    auto it = files.find(key);
    if (it != files.end())
        return it->second;
    CKV_Bitmap page;
    MakePage(page, depth);
    const QString path = Dir().filePath(key);
    page.SaveImage(path, 1);
    files[key] = path;
    return path;
}

const char* TypeFlag(int depth) {
    return depth == CD_MONOCHROME  ? "-type bilevel"
           : depth == CD_TRUECOLOR ? "-type truecolor"
                                   : "-type palette";
}

double ConvertStart() {
    static const double start = Seconds("convert xc:white[1x1] null:");
    return start;
}

double ConvertRead(const QString& file) {
    return std::max(1e-6, Seconds(QStringLiteral("convert '%1' null:").arg(file)) - ConvertStart());
}

double ConvertWrite(int depth, const char* ext) {
    // From convert's own cache format, which it reads by mapping the pixels.
    const QString mpc = Dir().filePath(QStringLiteral("page%1.mpc").arg(depth));
    if (!QFile::exists(mpc))
        QProcess::execute("convert", {PageFile(depth, "bmp"), mpc});
    const QString out = Dir().filePath(QStringLiteral("im%1.%2").arg(depth).arg(ext));
    const double both =
        Seconds(QStringLiteral("convert '%1' %2 %3:'%4'")
                    .arg(mpc, TypeFlag(depth), QString(ext).toUpper() == "BMP" ? "BMP3" : "PCX", out));
    const double read = Seconds(QStringLiteral("convert '%1' null:").arg(mpc));
    return std::max(1e-6, both - read);
}

void Report(benchmark::State& state, double ours, double theirs) {
    state.counters["convert_ms"] = theirs * 1000;
    state.counters["convert_ratio"] = theirs / ours;
}

void BM_Load(benchmark::State& state, int depth, const char* ext) {
    const QString file = PageFile(depth, ext);
    CKV_Bitmap page;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(page.LoadImage(file));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, total / double(state.iterations()), ConvertRead(file));
}

void BM_Save(benchmark::State& state, int depth, const char* ext) {
    CKV_Bitmap page;
    MakePage(page, depth);
    const QString out = Dir().filePath(QStringLiteral("ours%1.%2").arg(depth).arg(ext));
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(page.SaveImage(out, 1));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, total / double(state.iterations()), ConvertWrite(depth, ext));
}

void BM_ToImage(benchmark::State& state, int depth) {
    CKV_Bitmap page;
    MakePage(page, depth);
    for (auto _ : state)
        benchmark::DoNotOptimize(page.ToImage());
}

void Register() {
    const struct {
        int depth;
        const char* name;
    } depths[] = {{CD_MONOCHROME, "1bit"}, {CD_256COLORS, "8bit"}, {CD_TRUECOLOR, "24bit"}};
    for (const auto& d : depths) {
        for (const char* ext : {"bmp", "pcx"}) {
            benchmark::RegisterBenchmark((std::string("Load/") + ext + "/" + d.name).c_str(), BM_Load,
                                         d.depth, ext)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
            benchmark::RegisterBenchmark((std::string("Save/") + ext + "/" + d.name).c_str(), BM_Save,
                                         d.depth, ext)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
        benchmark::RegisterBenchmark((std::string("ToImage/") + d.name).c_str(), BM_ToImage, d.depth)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
