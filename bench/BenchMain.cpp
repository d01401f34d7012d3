#include "bench/BenchRun.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The main of the benchmarks that draw or measure text: a GUI application on the offscreen
// platform, then Google Benchmark.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return pw::bench::RunBenchmarks(argc, argv);
}
