// Flock costs: one step of a flock box per agent at 100, 1,000 and 5,000 agents of the same density
// (neighbours come from a grid, so the cost per agent should stay flat, not grow with the crowd), and a
// frame of the game scene with its lake's fish schools, its bird flock and its gulls all active,
// beside the same scene without them spawned.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Script/AI/SpawnManager.h"
#include "Script/Controller/GlobalFlock.h"
#include "Script/Controller/GroupState.h"
#include "bench/GameSceneSession.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/flock/Bird.h"
#include "packages/flock/FlockBox.h"

namespace {

void BM_FlockStepPerAgent(benchmark::State& state) {
    bench::GameSceneSession s("flock");
    const int agents = static_cast<int>(state.range(0));
    engine::ObjectTemplate fish{"Fish", [](engine::SceneObject& root) { root.AddComponent<flock::FlockAgent>(); }};
    auto& obj = engine::SceneObject::Create("School");
    auto& box = obj.AddComponent<flock::FlockBox>();
    // About 8 cubic units per agent whatever the count.
    const float side = std::cbrt(8.0f * static_cast<float>(agents) / 0.25f);
    box.boxSize = {side, side * 0.25f, side};
    box.populations = {{.prefab = &fish, .population = agents}};
    s.rt->Step();
    s.rt->Step();
    for (int i = 0; i < 60; ++i) box.Step(1.0f / 60);  // settle
    for (auto _ : state) box.Step(1.0f / 60);
    state.counters["agents"] = static_cast<double>(box.Agents().size());
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(agents), benchmark::Counter::kIsIterationInvariantRate |
                                                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlockStepPerAgent)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The game scene after its first frames; with `schools`, every fish school type of the spawner is
// filled to its minimum at once (as its zone would) and given its fish.
void gameScene(benchmark::State& state, bool schools) {
    bench::GameSceneSession s("flockscene");
    auto& spawner = s.openGameScene();
    int placed = 0;
    if (schools)
        for (auto& type : spawner.Enemys)
            if (type.IsGroup) placed += bench::populate(spawner, type, type.MinNumber);
    for (int i = 0; i < 120; ++i) s.rt->Step();
    int fish = 0;
    for (auto* g : engine::FindObjectsOfType<game::GroupState>())
        if (g->box) fish += static_cast<int>(g->box->Agents().size());
    int birds = 0;
    for (auto* b : engine::FindObjectsOfType<flock::Bird>()) birds += b ? 1 : 0;
    for (auto _ : state) s.rt->Step();
    state.counters["schools"] = placed;
    state.counters["fish"] = fish;
    state.counters["birds"] = birds;
}

void BM_GameSceneFrame_WithoutSchools(benchmark::State& state) { gameScene(state, false); }
BENCHMARK(BM_GameSceneFrame_WithoutSchools)->Unit(benchmark::kMicrosecond);

void BM_GameSceneFrame_AllSchoolsAndFlocks(benchmark::State& state) { gameScene(state, true); }
BENCHMARK(BM_GameSceneFrame_AllSchoolsAndFlocks)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
