// Cost of the behaviour-AI creatures in the herd map: the map's own herd topped up to N creatures of
// the species (spread over the valley, all registered with the scene's ManagerAI and all in the
// camera's view, so none is dormant). BM_HerdFrame: one frame at 60 frames per second (physics at 50
// steps per second, so most frames hold one physics step). BM_HerdPhysicsStep: one physics step of
// those frames, timed inside the running game: every creature's physics-step work (status, forces,
// animation read-back) and the physics world's step with its contact callbacks (the creatures'
// collision handling).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Script/AI/CreatureAI.h"
#include "bench/BenchRuntime.h"
#include "content/Animals/Spinosaurus.h"
#include "content/Content.h"
#include "content/scenes/HerdScene.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scenes.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"

namespace {

// Where the extra creatures are spread: the valley around the lake, inside the map's walls.
constexpr float kSpreadMin = 150, kSpreadMax = 870;
constexpr int kSettleFrames = 300;
constexpr float kDropHeight = 80;

using Clock = std::chrono::steady_clock;

// Marks the start of each physics step: the first behaviour enabled, so its physics-step callback
// runs before every creature's.
class StepTimer : public engine::Behaviour {
public:
    Clock::time_point started;
    double lastStepSeconds = 0;
    int steps = 0;
    void FixedUpdate() override { started = Clock::now(); }
    // Called after the physics world's step and its contact callbacks.
    void Finished() {
        lastStepSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        ++steps;
    }
};

struct HerdWorld : BenchRuntime {
    explicit HerdWorld(int creatures) : BenchRuntime("herd", 5) {
        content::RegisterAll();
        const engine::SceneDefinition herd = content::HerdSceneScene();
        const std::string name = "Bench/Herd" + std::to_string(creatures);
        engine::Scenes::Register({name,
                                  [herd, creatures](engine::Scene& scene) {
                                      engine::SceneObject::Create("StepTimer").AddComponent<StepTimer>();
                                      herd.build(scene);
                                      topUp(creatures);
                                  },
                                  herd.prepare});
        rt->scenes().Load(name);
        for (int i = 0; i < kSettleFrames; ++i) rt->Step();
    }

    static void topUp(int creatures) {
        const engine::ObjectTemplate* species = engine::Templates::Find(content::kSpinosaurusTemplate);
        const auto present = static_cast<int>(engine::FindObjectsOfType<game::CreatureAI>(true).size());
        for (int i = present; i < creatures; ++i) {
            const float x = engine::Random::Range(kSpreadMin, kSpreadMax);
            const float z = engine::Random::Range(kSpreadMin, kSpreadMax);
            // Above the valley's hills: they fall to the ground in their first steps.
            const float y = kDropHeight;
            auto& c = engine::Instantiate(*species, engine::Vector3{x, y, z},
                                          engine::Quaternion::Euler(0, engine::Random::Range(0.0f, 360.0f), 0));
            c.setName("Herd " + std::to_string(i));
            auto* ai = c.GetComponent<game::CreatureAI>();
            ai->Herbivorous = i % 3 == 0;
            ai->CanAttack = !ai->Herbivorous;
            ai->Water = engine::Random::Range(20.0f, 100.0f);
            ai->Food = engine::Random::Range(20.0f, 100.0f);
            ai->waterY = 18;
        }
    }

    static int active() {
        int n = 0;
        for (auto* c : engine::FindObjectsOfType<game::CreatureAI>())
            if (c->IsActive) ++n;
        return n;
    }
};

void BM_HerdFrame(benchmark::State& state) {
    HerdWorld w(static_cast<int>(state.range(0)));
    for (auto _ : state) w.rt->Step();
    state.counters["active"] = HerdWorld::active();
}
BENCHMARK(BM_HerdFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_HerdPhysicsStep(benchmark::State& state) {
    HerdWorld w(static_cast<int>(state.range(0)));
    StepTimer* timer = engine::FindObjectOfType<StepTimer>();
    // The physics world's own hook was added when the world was made, so this one runs after it.
    const int hook = engine::RuntimeInternal::AddPhaseHook(*w.rt, engine::Phase::PhysicsWorld, [timer](float) { timer->Finished(); });
    for (auto _ : state) {
        const int before = timer->steps;
        while (timer->steps == before) w.rt->Step();
        state.SetIterationTime(timer->lastStepSeconds);
    }
    engine::RuntimeInternal::RemovePhaseHook(*w.rt, hook);
    state.counters["active"] = HerdWorld::active();
}
BENCHMARK(BM_HerdPhysicsStep)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
