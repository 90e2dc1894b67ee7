// Physics over a large terrain: downward ray casts (the ground probes of creatures and spawns) and one
// fixed step with many bodies lying on the ground.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGenerator.h"
#include "engine/util/Log.h"

namespace {
using namespace engine;

// A runtime with a 513 x 513, 1000 x 1000 unit hilly terrain.
struct TerrainWorld {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "animalgame-bench-physics";
    std::unique_ptr<Runtime> rt;
    Terrain* terrain = nullptr;

    TerrainWorld() {
        Log::SetConsoleEnabled(false);
        RuntimeOptions options;
        options.dataDir = dir;
        rt = std::make_unique<Runtime>(options);
        TerrainGenSettings gen;
        gen.seed = 42;
        gen.resolution = 513;
        gen.size = {1000, 200, 1000};
        gen.hills = {60, 60, 120};
        SceneObject& t = SceneObject::Create("Terrain");
        terrain = &t.AddComponent<Terrain>();
        terrain->setTerrainData(TerrainGenerator::Generate(gen));
        t.AddComponent<TerrainCollider>();
        Physics::SyncTransforms();
    }
    ~TerrainWorld() {
        rt.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_RaycastDownOnTerrain(benchmark::State& state) {
    TerrainWorld w;
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> xz(1, 999);
    int hits = 0;
    for (auto _ : state) {
        auto hit = Physics::Raycast({xz(rng), 400, xz(rng)}, Vector3::down(), 500);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    if (hits != state.iterations()) state.SkipWithError("a ray missed the terrain");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastDownOnTerrain)->Unit(benchmark::kMicrosecond);

// range(0): 0 = the bodies have settled and sleep, 1 = they are kept awake.
void BM_StepWith500BodiesOnTerrain(benchmark::State& state) {
    TerrainWorld w;
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> xz(20, 980);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 500; ++i) {
        SceneObject& o = SceneObject::Create("Body");
        float x = xz(rng), z = xz(rng);
        o.transform().setPosition({x, w.terrain->SampleHeight({x, 0, z}) + 1.5f, z});
        // Shaped like the game's creatures: upright, with rotation frozen.
        if (i % 2) o.AddComponent<CapsuleCollider>();
        else o.AddComponent<BoxCollider>();
        auto& rb = o.AddComponent<Rigidbody>();
        rb.setConstraints(RigidbodyConstraints::FreezeRotation);
        bodies.push_back(&rb);
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    for (int i = 0; i < 400; ++i) world.Step(0.02f);  // let them land and settle
    const bool awake = state.range(0) == 1;
    int sleeping = 0;
    for (auto* b : bodies) sleeping += b->IsSleeping();
    state.counters["asleep_before"] = sleeping;
    for (auto _ : state) {
        if (awake)
            for (auto* b : bodies) b->WakeUp();
        world.Step(0.02f);
    }
}
BENCHMARK(BM_StepWith500BodiesOnTerrain)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
