// Per-frame cost of many behaviours with an empty per-frame callback.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace {

// Its callback does nothing, so what the timed frames cost is the engine's own work of reaching
// each behaviour.
class Empty : public engine::Behaviour {
public:
    void Update() override {}
};

void BM_FrameWithEmptyBehaviours(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    auto dir = std::filesystem::temp_directory_path() / "animalgame-bench-behaviours";
    engine::RuntimeOptions options;
    options.dataDir = dir;
    {
        // The runtime lives in an inner scope so that it is destroyed before its data folder is
        // removed below.
        engine::Runtime rt(options);
        const auto n = static_cast<int>(state.range(0));
        for (int i = 0; i < n; ++i) engine::SceneObject::Create("b").AddComponent<Empty>();
        rt.Step();  // first run callbacks out of the way
        for (auto _ : state) rt.Step();
        // The rate of n behaviours per iteration, inverted, gives frame time divided by n: a 20 µs
        // frame with 1000 behaviours reads as 20 ns.
        state.counters["time_per_behaviour"] = benchmark::Counter(
            static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameWithEmptyBehaviours)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
