#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The main of the benchmarks that draw or measure text: a GUI application on the offscreen
// platform, then Google Benchmark.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
