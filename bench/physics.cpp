// Physics over a large terrain, side by side with raw Bullet on the same data: downward ray casts (the
// ground probes of creatures and spawns) against Bullet's rayTest and against a plain height lookup,
// and one fixed step of 500 bodies resting on the ground against a raw btDiscreteDynamicsWorld.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "bench/SideBySide.h"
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

constexpr float kRayTop = 400;
constexpr float kRayLength = 500;
constexpr int kRays = 1 << 16;
constexpr int kBodies = 500;
constexpr float kStep = 0.02f;
// cos 5 degrees: the steepest ground a resting body is dropped on (kept awake, a body on a steeper
// slope creeps down it).
constexpr float kGentle = 0.9962f;

std::shared_ptr<TerrainData> HillyTerrain() {
    TerrainGenSettings gen;
    gen.seed = 42;
    gen.resolution = 513;
    gen.size = {1000, 200, 1000};
    gen.hills = {60, 60, 120};
    return TerrainGenerator::Generate(gen);
}

// A runtime with a 513 x 513, 1000 x 1000 unit hilly terrain at the origin.
struct EngineWorld {
    std::filesystem::path dir;
    std::unique_ptr<Runtime> rt;
    Terrain* terrain = nullptr;

    explicit EngineWorld(std::shared_ptr<TerrainData> data) {
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() / ("animalgame-bench-physics-" + std::to_string(counter++));
        Log::SetConsoleEnabled(false);
        RuntimeOptions options;
        options.dataDir = dir;
        rt = std::make_unique<Runtime>(options);
        SceneObject& t = SceneObject::Create("Terrain");
        terrain = &t.AddComponent<Terrain>();
        terrain->setTerrainData(std::move(data));
        t.AddComponent<TerrainCollider>();
        Physics::SyncTransforms();
    }
    ~EngineWorld() {
        rt.reset();
        std::filesystem::remove_all(dir);
    }
};

// The same terrain as a bare Bullet world: the heightfield built as the terrain collider builds it.
struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> field;
    btCollisionObject ground;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit RawWorld(const TerrainData& data) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        heights = data.heights();
        int res = data.heightmapResolution();
        Vector3 size = data.size();
        field = std::make_unique<btHeightfieldTerrainShape>(res, res, heights.data(), 0.0f, 1.0f, 1, false);
        field->setLocalScaling(btVector3(size.x / static_cast<float>(res - 1), size.y, size.z / static_cast<float>(res - 1)));
        field->buildAccelerator();
        ground.setCollisionShape(field.get());
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(size.x, size.y, size.z) * 0.5f));
        world.addCollisionObject(&ground);
        ground.forceActivationState(ISLAND_SLEEPING);
    }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    // An upright body of mass 1 that does not turn, as the engine's creatures are.
    btRigidBody& AddBody(std::unique_ptr<btCollisionShape> shape, btVector3 at) {
        btVector3 inertia;
        shape->calculateLocalInertia(1, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        btRigidBody::btRigidBodyConstructionInfo info(1, motions.back().get(), shape.get(), inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        shapes.push_back(std::move(shape));
        btRigidBody& b = *bodies.back();
        b.setSleepingThresholds(0.05f, 0.05f);
        b.setAngularFactor(btVector3(0, 0, 0));
        world.addRigidBody(&b);
        return b;
    }
};

// ---------------------------------------------------------------------------------------------------
// Downward rays

struct RaySetup {
    std::shared_ptr<TerrainData> data = HillyTerrain();
    EngineWorld engine{data};
    RawWorld raw{*data};
    std::vector<Vector3> origins;
    std::string mismatch;  // empty when the three sides agree on every ray

    RaySetup() {
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> xz(1, 999);
        origins.resize(kRays);
        for (auto& o : origins) o = {xz(rng), kRayTop, xz(rng)};
        for (Vector3 o : origins) {
            float e = EngineHeight(o), b = BulletHeight(o), f = FloorHeight(o);
            // The same surface: Bullet splits each cell along the same diagonal as the height lookup.
            if (!(std::fabs(e - b) < 1e-3f) || !(std::fabs(e - f) < 1e-2f)) {
                mismatch = "ray at (" + std::to_string(o.x) + ", " + std::to_string(o.z) + "): engine " +
                           std::to_string(e) + ", Bullet " + std::to_string(b) + ", lookup " + std::to_string(f);
                break;
            }
        }
    }
    // Made once for the three ray benchmarks; dropped before the step benchmarks make their runtime.
    static std::unique_ptr<RaySetup>& Shared() {
        static std::unique_ptr<RaySetup> setup;
        return setup;
    }
    static RaySetup& Get() {
        if (!Shared()) Shared() = std::make_unique<RaySetup>();
        return *Shared();
    }
    static float EngineHeight(Vector3 o) {
        auto hit = Physics::Raycast(o, Vector3::down(), kRayLength);
        return hit ? hit->point.y : -1e9f;
    }
    float BulletHeight(Vector3 o) {
        btVector3 from(o.x, o.y, o.z), to(o.x, o.y - kRayLength, o.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        raw.world.rayTest(from, to, cb);
        return cb.hasHit() ? cb.m_hitPointWorld.y() : -1e9f;
    }
    float FloorHeight(Vector3 o) const {
        return data->GetInterpolatedHeight(o.x / data->size().x, o.z / data->size().z);
    }
};

template <class Cast>
void RunRays(benchmark::State& state, Cast&& cast) {
    RaySetup& s = RaySetup::Get();
    if (!s.mismatch.empty()) {
        state.SkipWithError(s.mismatch.c_str());
        return;
    }
    std::size_t i = 0;
    float sum = 0;
    for (auto _ : state) {
        sum += cast(s, s.origins[i]);
        i = (i + 1) & (kRays - 1);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void BM_RayDown_Engine(benchmark::State& state) {
    RunRays(state, [](RaySetup&, Vector3 o) { return RaySetup::EngineHeight(o); });
}
BENCHMARK(BM_RayDown_Engine);

void BM_RayDown_RawBullet(benchmark::State& state) {
    RunRays(state, [](RaySetup& s, Vector3 o) { return s.BulletHeight(o); });
}
BENCHMARK(BM_RayDown_RawBullet);

void BM_RayDown_HeightLookup(benchmark::State& state) {
    RunRays(state, [](RaySetup& s, Vector3 o) { return s.FloorHeight(o); });
}
BENCHMARK(BM_RayDown_HeightLookup);

// ---------------------------------------------------------------------------------------------------
// A step of 500 resting bodies

// The same 500 bodies (boxes and capsules, upright) dropped on gentle ground of the terrain in the engine and in a raw
// Bullet world, then stepped until every body sleeps on both sides.
struct StepSetup {
    bool dropped = (RaySetup::Shared().reset(), true);
    std::shared_ptr<TerrainData> data = HillyTerrain();
    EngineWorld engine{data};
    RawWorld raw{*data};
    std::vector<Rigidbody*> bodies;
    std::vector<Vector3> rest;  // where the bodies settled (the same on both sides)
    std::string mismatch;

    StepSetup() {
        std::mt19937 rng(2);
        std::uniform_real_distribution<float> xz(20, 980);
        for (int i = 0; i < kBodies; ++i) {
            float x = xz(rng), z = xz(rng);
            // On gentle ground only, so that every body comes to rest (steeper, a box slides on).
            while (data->GetInterpolatedNormal(x / data->size().x, z / data->size().z).y < kGentle) x = xz(rng), z = xz(rng);
            Vector3 at{x, engine.terrain->SampleHeight({x, 0, z}) + 1.5f, z};
            SceneObject& o = SceneObject::Create("Body");
            o.transform().setPosition(at);
            std::unique_ptr<btCollisionShape> shape;
            if (i % 2) {
                o.AddComponent<CapsuleCollider>();  // radius 0.5, height 2
                shape = std::make_unique<btCapsuleShape>(0.5f, 1.0f);
            } else {
                o.AddComponent<BoxCollider>();  // 1 x 1 x 1
                shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
                shape->setMargin(0.04f);
            }
            auto& rb = o.AddComponent<Rigidbody>();
            rb.setConstraints(RigidbodyConstraints::FreezeRotation);
            bodies.push_back(&rb);
            raw.AddBody(std::move(shape), btVector3(at.x, at.y, at.z));
        }
        PhysicsWorld& world = PhysicsWorld::Get();
        for (int i = 0; i < 2000 && (asleepEngine() < kBodies || asleepRaw() < kBodies); ++i) {
            world.Step(kStep);
            raw.world.stepSimulation(kStep, 0, kStep);
        }
        mismatch = compare();
        for (auto* b : bodies) rest.push_back(b->position());
    }
    // The timed steps left the bodies where they rested (a settled state throughout).
    static void checkSettled(benchmark::State& state, float drift) {
        state.counters["drift"] = drift;
        if (drift > 1e-2f) state.SkipWithError(("the bodies moved while timed, up to " + std::to_string(drift)).c_str());
    }
    int asleepEngine() const {
        int n = 0;
        for (auto* b : bodies) n += b->IsSleeping();
        return n;
    }
    int asleepRaw() const {
        int n = 0;
        for (auto& b : raw.bodies) n += b->getActivationState() == ISLAND_SLEEPING;
        return n;
    }
    // Both sides hold every body at rest in the same place.
    std::string compare() const {
        if (asleepEngine() != kBodies || asleepRaw() != kBodies)
            return "not settled: " + std::to_string(asleepEngine()) + " and " + std::to_string(asleepRaw()) + " asleep";
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            Vector3 p = bodies[i]->position();
            btVector3 q = raw.bodies[i]->getWorldTransform().getOrigin();
            if (Vector3::Distance(p, {q.x(), q.y(), q.z()}) > 1e-3f)
                return "body " + std::to_string(i) + " rests apart: engine y " + std::to_string(p.y) + ", Bullet y " +
                       std::to_string(q.y());
        }
        return {};
    }
};

// range(0): 0 = the settled bodies sleep, 1 = they are woken before every step (resting, awake).
void BM_Step500Resting_Engine(benchmark::State& state) {
    StepSetup s;
    if (!s.mismatch.empty()) return state.SkipWithError(s.mismatch.c_str());
    const bool awake = state.range(0) == 1;
    PhysicsWorld& world = PhysicsWorld::Get();
    for (auto _ : state) {
        if (awake)
            for (auto* b : s.bodies) b->WakeUp();
        world.Step(kStep);
    }
    float drift = 0;
    for (std::size_t i = 0; i < s.bodies.size(); ++i) drift = std::max(drift, Vector3::Distance(s.bodies[i]->position(), s.rest[i]));
    s.checkSettled(state, drift);
}
BENCHMARK(BM_Step500Resting_Engine)->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_Step500Resting_RawBullet(benchmark::State& state) {
    StepSetup s;
    if (!s.mismatch.empty()) return state.SkipWithError(s.mismatch.c_str());
    const bool awake = state.range(0) == 1;
    for (auto _ : state) {
        if (awake)
            for (auto& b : s.raw.bodies) {
                b->forceActivationState(ACTIVE_TAG);
                b->activate(true);
            }
        s.raw.world.stepSimulation(kStep, 0, kStep);
    }
    float drift = 0;
    for (std::size_t i = 0; i < s.raw.bodies.size(); ++i) {
        btVector3 q = s.raw.bodies[i]->getWorldTransform().getOrigin();
        drift = std::max(drift, Vector3::Distance({q.x(), q.y(), q.z()}, s.rest[i]));
    }
    s.checkSettled(state, drift);
}
BENCHMARK(BM_Step500Resting_RawBullet)->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const int rc = bench::RunSideBySide(argc, argv,
                                {{"ray down: engine / raw Bullet rayTest", "BM_RayDown_Engine", "BM_RayDown_RawBullet"},
                                 {"ray down: engine / height lookup", "BM_RayDown_Engine", "BM_RayDown_HeightLookup"},
                                 {"ray down: raw Bullet / height lookup", "BM_RayDown_RawBullet", "BM_RayDown_HeightLookup"},
                                 {"step, 500 resting asleep: engine / raw Bullet", "BM_Step500Resting_Engine/0/iterations:500",
                                  "BM_Step500Resting_RawBullet/0/iterations:500"},
                                 {"step, 500 resting awake: engine / raw Bullet", "BM_Step500Resting_Engine/1/iterations:500",
                                  "BM_Step500Resting_RawBullet/1/iterations:500"}});
    // A run of the ray benchmarks alone leaves their world standing: it goes before the statics it uses.
    RaySetup::Shared().reset();
    return rc;
}
