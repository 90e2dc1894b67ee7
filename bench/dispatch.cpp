// Frame dispatch against its floor: N behaviours that override only Update, stepped by the runtime,
// side by side with a plain contiguous loop of virtual calls doing the same work (`floor`: 16-byte
// objects; `sized_floor`: objects as large as the behaviour, so the difference is the dispatch and not
// the memory). Every side counts its calls and the benchmark fails when the counts differ.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

class Counting : public engine::Behaviour {
public:
    long long calls = 0;
    void Update() override { ++calls; }
};

// The floor: objects stored back to back, called through a base pointer.
struct Base {
    virtual ~Base() = default;
    virtual void Update() = 0;
};
struct Plain final : Base {
    long long calls = 0;
    void Update() override { ++calls; }
};
// The same loop over objects as large as the engine's behaviour: what memory alone costs.
struct Sized final : Base {
    long long calls = 0;
    char payload[sizeof(Counting) > sizeof(Plain) ? sizeof(Counting) - sizeof(Plain) : 1] = {};
    void Update() override { ++calls; }
};

void BM_DispatchAgainstContiguousLoop(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    auto dir = std::filesystem::temp_directory_path() / "animalgame-bench-dispatch";
    engine::RuntimeOptions options;
    options.dataDir = dir;
    const auto n = static_cast<std::size_t>(state.range(0));
    {
        engine::Runtime rt(options);
        std::vector<Counting*> engineSide;
        engineSide.reserve(n);
        for (std::size_t i = 0; i < n; ++i) engineSide.push_back(&engine::SceneObject::Create("b").AddComponent<Counting>());
        std::vector<Plain> plain(n);
        std::vector<Sized> sized(n);
        std::vector<Base*> floorSide, sizedSide;
        floorSide.reserve(n);
        sizedSide.reserve(n);
        for (auto& p : plain) floorSide.push_back(&p);
        for (auto& p : sized) sizedSide.push_back(&p);
        rt.Step();  // first run callbacks out of the way
        for (auto* b : engineSide) b->calls = 0;

        double engineSeconds = 0, floorSeconds = 0, sizedSeconds = 0;
        for (auto _ : state) {
            auto t0 = Clock::now();
            rt.Step();
            auto t1 = Clock::now();
            for (Base* b : floorSide) b->Update();
            benchmark::ClobberMemory();
            auto t2 = Clock::now();
            for (Base* b : sizedSide) b->Update();
            benchmark::ClobberMemory();
            auto t3 = Clock::now();
            engineSeconds += std::chrono::duration<double>(t1 - t0).count();
            floorSeconds += std::chrono::duration<double>(t2 - t1).count();
            sizedSeconds += std::chrono::duration<double>(t3 - t2).count();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
        long long engineCalls = 0, floorCalls = 0, sizedCalls = 0;
        for (auto* b : engineSide) engineCalls += b->calls;
        for (auto& p : plain) floorCalls += p.calls;
        for (auto& p : sized) sizedCalls += p.calls;
        if (engineCalls != floorCalls || sizedCalls != floorCalls ||
            floorCalls != static_cast<long long>(n) * state.iterations())
            state.SkipWithError("the runtime and the plain loop made different numbers of calls");
        const double perCall = 1e9 / (static_cast<double>(n) * static_cast<double>(state.iterations()));
        state.counters["engine_ns"] = engineSeconds * perCall;
        state.counters["floor_ns"] = floorSeconds * perCall;
        state.counters["ratio"] = floorSeconds > 0 ? engineSeconds / floorSeconds : 0;
        state.counters["sized_floor_ns"] = sizedSeconds * perCall;
        state.counters["ratio_to_sized"] = sizedSeconds > 0 ? engineSeconds / sizedSeconds : 0;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DispatchAgainstContiguousLoop)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
