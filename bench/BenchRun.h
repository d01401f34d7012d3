#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace pw::bench {

// The console report, remembering whether a benchmark stopped with an error (SkipWithError).
class ErrorCountingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred)
                ++errors;
        ConsoleReporter::ReportRuns(runs);
    }
    int errors = 0;
};

// Runs the benchmarks the command line selects. The exit status is 1 when an argument was not
// understood or a benchmark reported an error, so that a run of all benchmarks fails with it.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.errors > 0 ? 1 : 0;
}

} // namespace pw::bench
