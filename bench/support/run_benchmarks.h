#pragma once
// The main of every benchmark program runs its benchmarks through RunBenchmarks, so that
// one which ends in an error (a print that printed nothing, a service missing) fails the
// program and whatever runs it.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace bench_support {

// The console's report, counting the runs that ended in an error.
class FailureCountingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) ++failures_;
        ConsoleReporter::ReportRuns(runs);
    }
    int Failures() const { return failures_; }

private:
    int failures_ = 0;
};

// Runs the benchmarks the command line names: 1 when one ended in an error or none ran.
inline int RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FailureCountingReporter reporter;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return ran > 0 && reporter.Failures() == 0 ? 0 : 1;
}

}  // namespace bench_support
