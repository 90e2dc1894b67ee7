// Tearing a runtime down with N root objects, each with a child and a behaviour: every object gets its
// disable and destroy callbacks and is deleted. The cost should grow with N, not with N squared.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

class Counting : public engine::Behaviour {
public:
    static inline long long destroyed = 0;
    void Update() override {}
    void OnDestroy() override { ++destroyed; }
};

void BM_RuntimeTeardown(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    auto dir = std::filesystem::temp_directory_path() / "animalgame-bench-teardown";
    engine::RuntimeOptions options;
    options.dataDir = dir;
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto rt = std::make_unique<engine::Runtime>(options);
        for (int i = 0; i < n; ++i) {
            auto& root = engine::SceneObject::Create("root");
            root.AddComponent<Counting>();
            engine::SceneObject::Create("child", &root).AddComponent<Counting>();
        }
        rt->Step();
        Counting::destroyed = 0;
        auto start = Clock::now();
        rt.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (Counting::destroyed != 2LL * n) state.SkipWithError("not every behaviour got its destroy callback");
    }
    std::filesystem::remove_all(dir);
    state.counters["objects"] = 2.0 * n;
}
BENCHMARK(BM_RuntimeTeardown)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
