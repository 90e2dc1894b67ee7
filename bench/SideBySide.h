#pragma once
// Side-by-side benchmarks: an engine path and the raw library path under it run in one program on the
// same data, and the program ends by printing the ratio of their times from that one run. Each pair's
// benchmarks check before timing that both sides computed the same result (SkipWithError otherwise).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The ratio of one benchmark's time per iteration to another's: CPU time of the calling thread for
// single-threaded work (steadier on a busy machine), real time for work spread over threads.
struct Ratio {
    std::string label;
    std::string engine;  // benchmark name, as printed
    std::string raw;
    bool realTime = false;
};

// Keeps each benchmark's real and CPU time per iteration (the least over repetitions, the one least disturbed
// by other work on the machine) and its skipped runs, while printing as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            if (r.error_occurred) failed_[r.benchmark_name()] = true;
            else
                for (auto* times : {&real_, &cpu_}) {
                    double t = times == &real_ ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
                    if (auto [it, added] = times->emplace(r.benchmark_name(), t); !added) it->second = std::min(it->second, t);
                }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints every ratio whose two sides ran; returns false when a side failed its check.
    bool PrintRatios(const std::vector<Ratio>& ratios) const {
        bool ok = failed_.empty();
        std::printf("\n%-58s %8s\n", "engine / raw (time per iteration)", "ratio");
        for (const Ratio& r : ratios) {
            const auto& times = r.realTime ? real_ : cpu_;
            auto e = times.find(r.engine), w = times.find(r.raw);
            if (e == times.end() || w == times.end() || w->second <= 0) continue;
            std::printf("%-58s %8.3f  (%s)\n", r.label.c_str(), e->second / w->second, r.realTime ? "real" : "cpu");
        }
        for (auto& [name, _] : failed_) std::printf("FAILED: %s\n", name.c_str());
        return ok;
    }

private:
    std::map<std::string, double> real_, cpu_;
    std::map<std::string, bool> failed_;
};

// The main of a side-by-side program: runs the selected benchmarks, then prints the ratios.
inline int RunSideBySide(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool ok = reporter.PrintRatios(ratios);
    benchmark::Shutdown();
    return ok ? 0 : 1;
}

}  // namespace bench
