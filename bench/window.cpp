// The game scene drawn in a 1280 x 720 window: frames per second (simulation and drawing together)
// and draw calls per frame, at the default population and with 500 creatures. Needs a display: run
// it through scripts/bench-window, which gives it Xvfb with Mesa's software rasteriser.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/GameSceneSession.h"
#include "engine/display/Window.h"

namespace {

void frames(benchmark::State& state, int total) {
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
    for (int i = 0; i < 120; ++i) s.rt->Step();  // settle: the camera behind the player, first uploads
    long long drawCalls = 0, frameCount = 0;
    for (auto _ : state) {
        s.rt->Step();
        drawCalls += window->drawCalls();
        ++frameCount;
    }
    state.counters["creatures"] = placed;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frameCount), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = frameCount ? static_cast<double>(drawCalls) / static_cast<double>(frameCount) : 0;
}

void BM_WindowFrame_DefaultPopulation(benchmark::State& state) { frames(state, 0); }
BENCHMARK(BM_WindowFrame_DefaultPopulation)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void BM_WindowFrame_500Creatures(benchmark::State& state) { frames(state, 500); }
BENCHMARK(BM_WindowFrame_500Creatures)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
