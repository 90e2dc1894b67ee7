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

// The ratio of one benchmark's real time per iteration to another's.
struct Ratio {
    std::string label;
    std::string engine;  // benchmark name, as printed
    std::string raw;
};

// Keeps each benchmark's real time per iteration (the least over repetitions, the one least disturbed
// by other work on the machine) and its skipped runs, while printing as usual.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            if (r.error_occurred) failed_[r.benchmark_name()] = true;
            else if (auto [it, added] = times_.emplace(r.benchmark_name(), r.GetAdjustedRealTime()); !added)
                it->second = std::min(it->second, r.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints every ratio whose two sides ran; returns false when a side failed its check.
    bool PrintRatios(const std::vector<Ratio>& ratios) const {
        bool ok = failed_.empty();
        std::printf("\n%-58s %8s\n", "engine / raw (real time per iteration)", "ratio");
        for (const Ratio& r : ratios) {
            auto e = times_.find(r.engine), w = times_.find(r.raw);
            if (e == times_.end() || w == times_.end() || w->second <= 0) continue;
            std::printf("%-58s %8.3f\n", r.label.c_str(), e->second / w->second);
        }
        for (auto& [name, _] : failed_) std::printf("FAILED: %s\n", name.c_str());
        return ok;
    }

private:
    std::map<std::string, double> times_;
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
