// Loading, saving and painting-conversion of a scanned A4 page (2480 x 3508 pixels, 300 dpi) at
// every depth (1 and 4 bits, 8 bits with a colour palette, grey, 24 bits), as BMP and PCX, each
// load and save compared with ImageMagick's convert doing the same read or write.
//
// Fair comparison: convert gets no option that changes the pixels (no -type, no dithering); it
// writes the depth its own picture analysis chooses, and the counter "same_format" says whether
// that file has the bits per pixel and planes of ours (1) or not (0: convert cannot write it, as
// the four-plane 16-colour PCX; it writes one 8-bit plane instead). Each round times our
// operation, convert's command and convert's baseline (process start, and for saving the reading of
// its source) back to back, so slow phases of the machine hit all three alike; the counters are
// medians over the rounds: "ours_ms", "convert_ms" (command minus baseline) and "convert_ratio"
// (convert_ms / ours_ms, above 1: we are faster). The benchmark's own time is ours per round.

#include "bench/BenchRun.h"
#include "imaging/Bitmap.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 2480, kHeight = 3508;
constexpr int kRounds = 7;

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

// A page as a scanner gives it: mostly white with lines of text-like runs, so the run-length
// coding of PCX has the work it has on real scans. Palette pages get a palette of colours (not
// greys), so that convert keeps them as palette pictures.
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
        palette[i] =
            depth == CD_16COLORS || depth == CD_256COLORS ? DWORD(rng()) & 0xFFFFFF : DWORD(i) * 0x010101u;
    palette[depth == CD_16COLORS ? 15 : 255] = 0xFFFFFF;
    page.Recreate(&h, int(px.size()), depth, nullptr, 0, palette, 210, 297);
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Run(const QString& command) {
    const double start = Now();
    QProcess p;
    p.start("/bin/sh", {"-c", command});
    p.waitForFinished(-1);
    return Now() - start;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QString Quoted(const QString& path) {
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// The page file of each depth and format, written once by us.
QString PageFile(int depth, const QString& ext) {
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

// Bits per pixel times planes, from a BMP or PCX header.
int PixelBits(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = f.read(128);
    if (head.startsWith("BM") && head.size() >= 30)
        return quint8(head[28]) | quint8(head[29]) << 8;
    if (head.size() >= 66 && head[0] == 10)
        return quint8(head[3]) * quint8(head[65]);
    return -1;
}

QString ConvertFormat(const QString& ext) {
    return ext == "bmp" ? QStringLiteral("BMP3") : QStringLiteral("PCX");
}

// Rounds of our operation, convert's command and convert's baseline, one after the other; the
// order of the two convert runs alternates from round to round. sameFormat is asked after the
// rounds, when both files exist.
void Compare(benchmark::State& state, const std::function<int()>& ours, const QString& command,
             const QString& baseline, const std::function<bool()>& sameFormat) {
    std::vector<double> oursTimes, commandTimes, baselineTimes;
    for (auto _ : state) {
        const double t = Now();
        benchmark::DoNotOptimize(ours());
        oursTimes.push_back(Now() - t);
        state.SetIterationTime(oursTimes.back());
        if (oursTimes.size() % 2) {
            commandTimes.push_back(Run(command));
            baselineTimes.push_back(Run(baseline));
        } else {
            baselineTimes.push_back(Run(baseline));
            commandTimes.push_back(Run(command));
        }
    }
    const double o = Median(oursTimes), c = std::max(1e-6, Median(commandTimes) - Median(baselineTimes));
    state.counters["ours_ms"] = o * 1000;
    state.counters["convert_ms"] = c * 1000;
    state.counters["convert_ratio"] = c / o;
    state.counters["same_format"] = sameFormat() ? 1 : 0;
}

void BM_Load(benchmark::State& state, int depth, QString ext) {
    const QString file = PageFile(depth, ext);
    CKV_Bitmap page;
    Compare(
        state, [&] { return page.LoadImage(file); }, QStringLiteral("convert %1 null:").arg(Quoted(file)),
        QStringLiteral("convert xc:white[1x1] null:"), [] { return true; });
}

void BM_Save(benchmark::State& state, int depth, QString ext) {
    CKV_Bitmap page;
    MakePage(page, depth);
    const QString out = Dir().filePath(QStringLiteral("ours%1.%2").arg(depth).arg(ext));
    // convert starts from its own cache format, which it reads by mapping the pixels; reading it
    // is the baseline taken off.
    const QString mpc = Dir().filePath(QStringLiteral("page%1.mpc").arg(depth));
    if (!QFile::exists(mpc))
        QProcess::execute("convert", {PageFile(depth, "bmp"), mpc});
    const QString theirs = Dir().filePath(QStringLiteral("im%1.%2").arg(depth).arg(ext));
    Compare(
        state, [&] { return page.SaveImage(out, 1); },
        QStringLiteral("convert %1 %2:%3").arg(Quoted(mpc), ConvertFormat(ext), Quoted(theirs)),
        QStringLiteral("convert %1 null:").arg(Quoted(mpc)),
        [&] { return PixelBits(out) > 0 && PixelBits(out) == PixelBits(theirs); });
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
    } depths[] = {{CD_MONOCHROME, "1bit"},
                  {CD_16COLORS, "4bit"},
                  {CD_256COLORS, "8bit"},
                  {CD_GRAYSCALE, "grey"},
                  {CD_TRUECOLOR, "24bit"}};
    for (const auto& d : depths) {
        for (const QString& ext : {QStringLiteral("bmp"), QStringLiteral("pcx")}) {
            const std::string suffix = "/" + ext.toStdString() + "/" + d.name;
            benchmark::RegisterBenchmark(("Load" + suffix).c_str(), BM_Load, d.depth, ext)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(kRounds);
            benchmark::RegisterBenchmark(("Save" + suffix).c_str(), BM_Save, d.depth, ext)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(kRounds);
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
    return pw::bench::RunBenchmarks(argc, argv);
}
