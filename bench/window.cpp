// The game scene drawn in a 1280 x 720 window: frames per second (simulation and drawing together)
// and draw calls per frame, at the default population and with 500 creatures (capsules, then skinned
// animated models). Needs a display: run it through scripts/bench-window, which gives it Xvfb with
// Mesa's software rasteriser.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/AnimatedModels.h"
#include "bench/GameSceneSession.h"
#include "engine/display/Window.h"

namespace {

void frames(benchmark::State& state, int total, int bones = 0) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run scripts/bench-window");
        return;
    }
    bench::GameSceneSession s("window");
    std::string problem;
    auto window = engine::Window::Open(*s.rt, {.width = 1280, .height = 720, .sound = false}, problem);
    if (!window) {
        state.SkipWithError(problem.c_str());
        return;
    }
    auto& spawner = s.openGameScene();
    int placed = 0;
    if (total == 0) {
        for (auto& type : spawner.Enemys) placed += bench::populate(spawner, type, type.MinNumber);
    } else {
        placed = bench::populateAll(spawner, total);
    }
    if (bones > 0) state.counters["animated"] = bench::animateEveryAnimal(bones);
    for (int i = 0; i < 120; ++i) s.rt->Step();  // settle: the camera behind the player, first uploads
    // BENCH_PASSES=1 adds each pass's counts and drawing-thread CPU time per frame; BENCH_PASSES=finish
    // also waits for each pass to be rasterised and adds its wall time (a slower frame, for finding
    // where the time goes only).
    const char* passes = std::getenv("BENCH_PASSES");
    const bool perPass = passes && *passes;
    window->SetFinishEachPass(perPass && std::string(passes) == "finish");
    engine::FrameStats sum;
    long long drawCalls = 0, frameCount = 0;
    for (auto _ : state) {
        s.rt->Step();
        drawCalls += window->drawCalls();
        ++frameCount;
        for (int p = 0; p < engine::FrameStats::kPasses; ++p) {
            const auto& c = window->frameStats().passes[static_cast<std::size_t>(p)];
            auto& t = sum.passes[static_cast<std::size_t>(p)];
            t.draws += c.draws, t.instances += c.instances, t.triangles += c.triangles;
            t.cpuMs += c.cpuMs, t.wallMs += c.wallMs;
        }
    }
    if (perPass && frameCount > 0) {
        const auto n = static_cast<double>(frameCount);
        for (int p = 0; p < engine::FrameStats::kPasses; ++p) {
            const auto& t = sum.passes[static_cast<std::size_t>(p)];
            const std::string name = engine::FrameStats::Name(p);
            state.counters[name + "_ms"] = t.cpuMs / n;
            if (window->frameStats().finishEachPass) state.counters[name + "_wall"] = t.wallMs / n;
            if (t.triangles > 0) state.counters[name + "_ktri"] = static_cast<double>(t.triangles) / n / 1000;
            if (t.instances > 0) state.counters[name + "_inst"] = static_cast<double>(t.instances) / n;
            if (t.draws > 0) state.counters[name + "_draws"] = t.draws / n;
        }
    }
    state.counters["creatures"] = placed;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frameCount), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = frameCount ? static_cast<double>(drawCalls) / static_cast<double>(frameCount) : 0;
}

void BM_WindowFrame_DefaultPopulation(benchmark::State& state) { frames(state, 0); }
BENCHMARK(BM_WindowFrame_DefaultPopulation)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void BM_WindowFrame_500Creatures(benchmark::State& state) { frames(state, 500); }
BENCHMARK(BM_WindowFrame_500Creatures)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// Every animal a skinned model of 24 bones playing its states' clips, skinned on the GPU.
void BM_WindowFrame_500AnimatedCreatures(benchmark::State& state) { frames(state, 500, 24); }
BENCHMARK(BM_WindowFrame_500AnimatedCreatures)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
