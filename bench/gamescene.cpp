// Headless cost of the game scene: a frame at the default population and at 500, 1,000 and 2,000
// creatures (the cost per creature should stay flat), 500 with skinned animated models, the worker-thread preparation of the world, and
// the time from a load request to the game scene's first frame (the first load of a run, with the full
// bar, and a later one by the quick path).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "Script/AI/SpawnManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/UI/LoadingSceneManager.h"
#include "content/Content.h"
#include "content/scenes/GameScene.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scenes.h"
#include "engine/util/Log.h"
#include "bench/AnimatedModels.h"
#include "bench/GameSceneSession.h"
#include "packages/animal/Animal.h"

namespace {

using Clock = std::chrono::steady_clock;

using Session = bench::GameSceneSession;
using bench::populate;

void frames(benchmark::State& state, int total, int bones = 0) {
    Session s("gamescene");
    auto& spawner = s.openGameScene();
    int placed = 0;
    if (total == 0) {
        for (auto& type : spawner.Enemys) placed += populate(spawner, type, type.MinNumber);
    } else {
        placed = bench::populateAll(spawner, total);
    }
    if (bones > 0) state.counters["animated"] = bench::animateEveryAnimal(bones);
    for (int i = 0; i < 120; ++i) s.rt->Step();  // settle: first runs, culling, AI
    for (auto _ : state) s.rt->Step();
    state.counters["creatures"] = placed;
}

void BM_GameSceneFrame_DefaultPopulation(benchmark::State& state) { frames(state, 0); }
BENCHMARK(BM_GameSceneFrame_DefaultPopulation)->Unit(benchmark::kMicrosecond);

void BM_GameSceneFrame_500Creatures(benchmark::State& state) { frames(state, 500); }
BENCHMARK(BM_GameSceneFrame_500Creatures)->Unit(benchmark::kMicrosecond);

// The same with a skinned model of 24 bones and a clip per animator state on every animal: bones are
// posed only for models in view (and bones something reads).
void BM_GameSceneFrame_500AnimatedCreatures(benchmark::State& state) { frames(state, 500, 24); }
BENCHMARK(BM_GameSceneFrame_500AnimatedCreatures)->Unit(benchmark::kMicrosecond);

void BM_GameSceneFrame_1000Creatures(benchmark::State& state) { frames(state, 1000); }
BENCHMARK(BM_GameSceneFrame_1000Creatures)->Unit(benchmark::kMicrosecond);

void BM_GameSceneFrame_2000Creatures(benchmark::State& state) { frames(state, 2000); }
BENCHMARK(BM_GameSceneFrame_2000Creatures)->Unit(benchmark::kMicrosecond);

void BM_PrepareWorld(benchmark::State& state) {
    Session s("gamescene");
    for (auto _ : state) {
        auto world = content::PrepareWorld(content::MapWorldOf(0), {});
        benchmark::DoNotOptimize(world.navMesh);
    }
}
BENCHMARK(BM_PrepareWorld)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the request (target stored, loading scene asked for) to the first frame of the game scene, in
// wall time with frames run back to back; the simulated seconds the loading scene took are a counter.
void loadToFirstFrame(benchmark::State& state, bool quickPath) {
    double simulated = 0;
    for (auto _ : state) {
        Session s("gamescene");
        game::PlayerPrefsKey::IsShowAdsBefore = quickPath;
        auto start = Clock::now();
        game::PlayerPrefsKey::_sceneToLoad = "GameScene";
        engine::Scenes::Load("LoadScreen");
        s.rt->Step();
        double simStart = s.rt->time().time;
        while (engine::Scenes::ActiveSceneName() != "GameScene") s.rt->Step();
        s.rt->Step();  // the game scene's first frame
        auto end = Clock::now();
        simulated += s.rt->time().time - simStart;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
}

void BM_LoadToFirstFrame_FirstLoad(benchmark::State& state) { loadToFirstFrame(state, false); }
BENCHMARK(BM_LoadToFirstFrame_FirstLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadToFirstFrame_QuickPath(benchmark::State& state) { loadToFirstFrame(state, true); }
BENCHMARK(BM_LoadToFirstFrame_QuickPath)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
