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
//
// Cut/...: the averaging and nearest-pixel cut of the crop page and of Resize, at every depth, each
// beside convert doing the same job on the same BMP: "-resize WxH!" for the straight cuts, the same
// after "-rotate 90" for a quarter-turned cut, and "-distort AffineProjection" into a viewport of
// the output's size for an obliquely turned one. Ours is the operation on the picture in memory;
// convert's counters are explained where they are set. Without convert the rows report ours alone.

#include "bench/BenchRun.h"
#include "imaging/Bitmap.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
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
void MakePage(CKV_Bitmap& page, int depth, int width = kWidth, int height = kHeight) {
    static const int bits[] = {1, 4, 8, 8, 24};
    BITMAP h;
    h.bmWidth = width;
    h.bmHeight = height;
    h.bmBitsPixel = std::uint16_t(bits[depth]);
    h.bmWidthBytes = (width * h.bmBitsPixel + 15) / 16 * 2;
    std::vector<BYTE> px(size_t(h.bmWidthBytes) * height, 0xFF);
    std::mt19937 rng(7);
    for (int r = 0; r < height; ++r) {
        if ((r / 40) % 2 && height > 64)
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

// One cut of a source of the given size at one depth, against convert's counterpart.
struct CutCase {
    const char* name;
    int w, h; // source
    int W, H; // output
    int turn; // 0 straight, 1 a quarter turn, 2 oblique (about 3 degrees)
};

// The three corners of the cut: p1 the output's top left, p1 -> p2 its left edge, p2 -> p3 its
// bottom edge; and the affine map of convert's counterpart, source to output.
void Corners(const CutCase& c, QPoint& p1, QPoint& p2, QPoint& p3, QString& convertArgs) {
    if (c.turn == 0) {
        p1 = {0, 0}, p2 = {0, c.h - 1}, p3 = {c.w - 1, c.h - 1};
        convertArgs = QStringLiteral("-resize %1x%2!").arg(c.W).arg(c.H);
    } else if (c.turn == 1) {
        // A quarter turn clockwise: the source's bottom edge becomes the output's left edge.
        p1 = {0, c.h - 1}, p2 = {c.w - 1, c.h - 1}, p3 = {c.w - 1, 0};
        convertArgs = QStringLiteral("-rotate 90 -resize %1x%2!").arg(c.W).arg(c.H);
    } else {
        const int d = c.w / 20;
        p1 = {d, 0}, p2 = {0, c.h - 1 - d}, p3 = {c.w - 1 - d, c.h - 1};
        // Output (X, Y) = A (x, y) + t, with the corners p1, p2, p3 at (0, 0), (0, H), (W, H).
        const double ax = p2.x() - p1.x(), ay = p2.y() - p1.y(); // left edge, H pixels long
        const double bx = p3.x() - p2.x(), by = p3.y() - p2.y(); // bottom edge, W pixels long
        // Source = p1 + X / W * b + Y / H * a; inverted.
        const double m00 = bx / c.W, m01 = ax / c.H, m10 = by / c.W, m11 = ay / c.H;
        const double det = m00 * m11 - m01 * m10;
        const double i00 = m11 / det, i01 = -m01 / det, i10 = -m10 / det, i11 = m00 / det;
        const double tx = -(i00 * p1.x() + i01 * p1.y()), ty = -(i10 * p1.x() + i11 * p1.y());
        convertArgs = QStringLiteral("-define distort:viewport=%1x%2+0+0 -distort AffineProjection "
                                     "%3,%4,%5,%6,%7,%8 +repage")
                          .arg(c.W)
                          .arg(c.H)
                          .arg(i00)
                          .arg(i10)
                          .arg(i01)
                          .arg(i11)
                          .arg(tx)
                          .arg(ty);
    }
}

void BM_Cut(benchmark::State& state, int depth, CutCase c) {
    CKV_Bitmap source;
    MakePage(source, depth, c.w, c.h);
    const QString file = Dir().filePath(QStringLiteral("cut%1-%2x%3.bmp").arg(depth).arg(c.w).arg(c.h));
    if (!QFile::exists(file))
        source.SaveImage(file, 1);
    QPoint p1, p2, p3;
    QString args;
    Corners(c, p1, p2, p3, args);
    const auto ours = [&] {
        CKV_Bitmap b;
        source.CloneBitmap(&b);
        const double t = Now();
        const int result = b.SuperCut(p1, p2, p3, c.W, c.H);
        return std::make_pair(result, Now() - t);
    };
    const bool haveConvert = !QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty();
    const QString result = Dir().filePath(QStringLiteral("cut-im.bmp"));
    // The packaged policy caps convert's memory at 256 MiB, which sends a doubled page to a disk
    // cache; the limits are raised so that it works in memory, as we do.
    const QString limits = QStringLiteral("-limit memory 4GiB -limit map 8GiB -limit area 2GP");
    const QString command =
        QStringLiteral("convert %1 %2 %3 BMP3:%4").arg(limits, Quoted(file), args, Quoted(result));
    const QString operation = QStringLiteral("convert %1 %2 %3 null:").arg(limits, Quoted(file), args);
    const QString start = QStringLiteral("convert xc:white[1x1] null:");
    const QString reading = QStringLiteral("convert %1 null:").arg(Quoted(file));
    std::vector<double> oursTimes, commandTimes, operationTimes, startTimes, readingTimes;
    for (auto _ : state) {
        const auto r = ours();
        if (r.first != 0)
            state.SkipWithError("the cut failed");
        oursTimes.push_back(r.second);
        state.SetIterationTime(r.second);
        if (haveConvert) {
            commandTimes.push_back(Run(command));
            operationTimes.push_back(Run(operation));
            startTimes.push_back(Run(start));
            readingTimes.push_back(Run(reading));
        }
    }
    const double o = Median(oursTimes);
    state.counters["ours_ms"] = o * 1000;
    if (!haveConvert) {
        state.SetLabel("convert missing: no comparison");
        return;
    }
    // convert_ms: the whole job of convert (reading, the operation, writing the BMP) less the
    // start of the process; convert_op_ms: the operation alone (convert skips a resize to the same
    // size).
    const double m = std::max(1e-6, Median(commandTimes) - Median(startTimes));
    const double op = std::max(0.0, Median(operationTimes) - Median(readingTimes));
    state.counters["convert_ms"] = m * 1000;
    state.counters["convert_op_ms"] = op * 1000;
    state.counters["convert_ratio"] = m / o;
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
    const CutCase cuts[] = {
        {"64x64-1024x1024", 64, 64, 1024, 1024, 0},
        {"64x64-2048x2048", 64, 64, 2048, 2048, 0},
        {"A4-same", kWidth, kHeight, kWidth, kHeight, 0},
        {"A4-double", kWidth, kHeight, 2 * kWidth, 2 * kHeight, 0},
        {"A4-half", kWidth, kHeight, kWidth / 2, kHeight / 2, 0},
        {"64x64-2048x2048-quarter", 64, 64, 2048, 2048, 1},
        {"A4-same-quarter", kWidth, kHeight, kHeight, kWidth, 1},
        {"64x64-1024x1024-oblique", 64, 64, 1024, 1024, 2},
        {"A4-crop-oblique", kWidth, kHeight, kWidth * 11 / 10, kHeight * 11 / 10, 2},
    };
    for (const auto& c : cuts)
        for (const auto& d : depths)
            benchmark::RegisterBenchmark((std::string("Cut/") + c.name + "/" + d.name).c_str(), BM_Cut,
                                         d.depth, c)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Register();
    return pw::bench::RunBenchmarks(argc, argv);
}
