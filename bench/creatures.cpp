// Frame cost of a game-like scene: a generated 256 x 256 terrain with its navigation mesh, the player's
// animal in the middle and N creatures of the real templates spread around it, all moving under their
// AI (wandering, and the aggressive ones near the player chasing and biting it). BM_FrameWithCreatures:
// one iteration is one frame at 60 frames per second (physics at 50 steps per second), from 200 to 4,000
// creatures so the growth per doubling shows in one run. BM_UiPassWithCreatures: the UI pass of one
// frame (layouts, canvas checks, the pointer hit test) after one reparent somewhere in the scene, as the
// game makes about once a frame (a pool handing out an object, a pickable taken up). The near_2m and
// near_6m counters say how crowded the fixed field gets: the other animals within 2 m and 6 m of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRuntime.h"
#include "content/Animals/AnimalTemplates.h"
#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Layers.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/UiEvents.h"
#include "engine/scene/Scenes.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGenerator.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "packages/animal/Animal.h"

namespace {

// Side of the square terrain in world units; the camera, the player's spot and the creatures'
// range all derive from it.
constexpr float kSize = 256;

// Builds the ground first, because later steps read it: the navigation mesh is baked from the
// terrain's generated data and position, so the data must be set before the bake.
void BuildScene(engine::Scene&) {
    using namespace engine;
    TerrainGenSettings t;
    t.seed = 3;
    // One sample more than the side has units: 257 samples span 256 intervals, so they lie 256 /
    // 256 = 1 unit apart.
    t.resolution = 257;
    t.size = {kSize, 40, kSize};
    t.baseHeight = 8;
    t.hills = {20, 10, 30};
    auto& ground = SceneObject::Create("Terrain");
    ground.setLayer(LayerMask::NameToLayer("WalkLayer"));
    auto& terrain = ground.AddComponent<Terrain>();
    terrain.setTerrainData(TerrainGenerator::Generate(t));
    ground.AddComponent<TerrainCollider>();
    NavMeshBuildSettings nav;
    nav.agentRadius = 0.5f;
    NavMesh::SetActive(NavMesh::Bake(nav, terrain.terrainData().get(), terrain.GetPosition()));
    auto& cam = SceneObject::Create("Main Camera");
    cam.setTag("MainCamera");
    // Above the middle of the z = 0 edge, looking across at the terrain's centre (128, 0, 128).
    cam.transform().setPosition({kSize / 2, 60, 0});
    cam.transform().LookAt({kSize / 2, 0, kSize / 2});
    cam.AddComponent<Camera>();
}

// Instantiates the template at the ground height under (x, z), with a random heading. The sampled
// height is relative to the terrain, so the terrain's own y is added. An active terrain and a
// registered path are required, as both are dereferenced unchecked.
engine::SceneObject& Place(const std::string& path, float x, float z) {
    auto terrain = engine::Terrain::activeTerrain();
    const float y = terrain->SampleHeight({x, 0, z}) + terrain->GetPosition().y;
    return engine::Instantiate(*engine::Templates::Find(path), engine::Vector3{x, y, z},
                               engine::Quaternion::Euler(0, engine::Random::Range(0.0f, 360.0f), 0));
}

// A runtime with the bench scene, the player and `n` creatures, settled.
struct CreatureWorld : BenchRuntime {
    explicit CreatureWorld(int n) : BenchRuntime("creatures", 11) {
        content::RegisterAll();
        content::RegisterAnimalTemplates();
        engine::Scenes::Register({"Bench/Creatures", &BuildScene, {}});
        rt->scenes().Load("Bench/Creatures");
        rt->Step();
        Place("GameScene/Animal0", kSize / 2, kSize / 2);
        const auto& names = content::CreatureNames();
        for (int i = 0; i < n; ++i)
            Place("Enemy/" + names[static_cast<std::size_t>(i) % names.size()], engine::Random::Range(16.0f, kSize - 16),
                  engine::Random::Range(16.0f, kSize - 16));
        for (int i = 0; i < 120; ++i) rt->Step();  // settle: first runs, first paths
    }
};

void BM_FrameWithCreatures(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    CreatureWorld w(n);
    for (auto _ : state) w.rt->Step();
    int moving = 0;
    const auto animals = engine::FindObjectsOfType<animal::Animal>();
    std::vector<engine::Vector3> at;
    for (auto* a : animals) {
        if (a->Velocity().sqrMagnitude() > 0.01f) ++moving;
        at.push_back(a->transform().position());
    }
    state.counters["moving"] = moving;
    // How crowded the field is: the other animals within 2 m and within 6 m of each one, on average
    // (the broadphase pairs and the senses' contacts grow with these, not with N alone).
    auto near = [&](float r) {
        long long pairs = 0;
        for (std::size_t i = 0; i < at.size(); ++i)
            for (std::size_t j = i + 1; j < at.size(); ++j)
                if ((at[i] - at[j]).sqrMagnitude() <= r * r) ++pairs;
        return at.empty() ? 0.0 : 2.0 * static_cast<double>(pairs) / static_cast<double>(at.size());
    };
    state.counters["near_2m"] = near(2);
    state.counters["near_6m"] = near(6);
    state.counters["time_per_creature"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithCreatures)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_UiPassWithCreatures(benchmark::State& state) {
    CreatureWorld w(static_cast<int>(state.range(0)));
    auto& events = engine::UiEvents::current();
    auto& a = engine::SceneObject::Create("Holder A");
    auto& b = engine::SceneObject::Create("Holder B");
    auto& moved = engine::SceneObject::Create("Moved", &a);
    bool inA = true;
    for (auto _ : state) {
        moved.SetParent(inA ? &b : &a);
        inA = !inA;
        const auto t0 = std::chrono::steady_clock::now();
        events.Process();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["canvases"] = static_cast<double>(events.canvases().size());
}
BENCHMARK(BM_UiPassWithCreatures)->Arg(500)->Arg(2000)->Arg(4000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
