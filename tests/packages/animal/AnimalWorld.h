#pragma once
// A small world for animal tests: a seeded, generated 128 x 128 terrain with a few hills (and, when
// asked, a lake with a water surface) and a main camera. Animals and creatures are the rigs of
// AnimalRigs.h, made of the package alone; a fixture for the game's own tests (tests/e2e) derives
// from this one to use the game's templates and long-lived services instead.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimatorGraph.h"
#include "engine/audio/AudioAssets.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scenes.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGenerator.h"
#include "engine/physics/TerrainCollider.h"
#include "packages/Registration.h"
#include "packages/analytics/Sdk.h"
#include "packages/animal/AnimalRigs.h"
#include "support/EngineFixture.h"

namespace animal_test {

class AnimalWorld;

struct WorldSettings {
    bool services = true;  // the long-lived services of a derived fixture, if it has any
    bool lake = false;
};

// The fixture whose world is being built (BuildWorld is a scene build function, not a member).
inline AnimalWorld*& CurrentWorld() {
    static AnimalWorld* world = nullptr;
    return world;
}

inline WorldSettings& Settings() {
    static WorldSettings s;
    return s;
}

// Where the lake of a world with one lies (terrain-local = world x, z) and its water surface.
inline constexpr engine::Vector2 kLakeCenter{96, 96};
inline constexpr float kLakeRadius = 20;
inline constexpr float kWaterLevel = 4;

inline engine::TerrainGenSettings TerrainSettings(bool lake) {
    engine::TerrainGenSettings t;
    t.seed = 7;
    t.resolution = 65;
    t.size = {128, 30, 128};
    t.baseHeight = 6;
    t.hills = {.count = 10, .height = 8, .radius = 16};
    t.flatAreas.push_back({.center = {32, 32}, .radius = 10});
    if (lake) t.lake = {.enabled = true, .center = kLakeCenter, .radius = kLakeRadius, .waterLevel = kWaterLevel, .depth = 4};
    return t;
}

void AddWorldServices();

inline void BuildWorld(engine::Scene&) {
    using namespace engine;
    const WorldSettings& s = Settings();
    auto& ground = SceneObject::Create("Terrain");
    ground.setLayer(LayerMask::NameToLayer("WalkLayer"));
    auto& terrain = ground.AddComponent<Terrain>();
    terrain.setTerrainData(TerrainGenerator::Generate(TerrainSettings(s.lake)));
    ground.AddComponent<TerrainCollider>();
    if (s.lake) {
        auto& water = SceneObject::Create("Water");
        water.setLayer(LayerMask::NameToLayer("Water"));
        water.transform().setPosition({kLakeCenter.x, kWaterLevel - 5, kLakeCenter.y});
        auto& box = water.AddComponent<BoxCollider>();
        box.setIsTrigger(true);
        box.setSize({kLakeRadius * 2.4f, 10, kLakeRadius * 2.4f});
    }
    auto& cam = SceneObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({32, 30, 0});
    cam.transform().LookAt({32, 6, 40});
    cam.AddComponent<Camera>();
    if (s.services) AddWorldServices();
}

class AnimalWorld : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        CurrentWorld() = this;
        RegisterTemplates();
        engine::Scenes::Register({"AnimalTest/World", &BuildWorld, {}});
        analyticsToken_ = analytics::Sdk::Events().AddListener([this](const analytics::EventRecord& e) {
            events.push_back(e);
        });
    }
    void TearDown() override {
        analytics::Sdk::Events().RemoveListener(analyticsToken_);
        Settings() = {};
        CurrentWorld() = nullptr;
        EngineFixture::TearDown();
    }
    // The package's rigs and the asset types they read.
    virtual void RegisterTemplates() {
        engine::RegisterAudioAssetTypes();
        engine::RegisterAnimationAssetTypes();
        packages::RegisterAssetTypes();
        RegisterRigs();
    }
    // Objects that live across the world's loads; the package needs none.
    virtual void AddServices() {}
    friend void AddWorldServices();
    // Loads the world and runs a few frames (the analytics service starts on its first frames).
    void Open(WorldSettings settings = {}) {
        Settings() = settings;
        rt().scenes().Load("AnimalTest/World");
        Step(3);
    }
    // Creates a copy of the template at path, standing on the ground at (x, z).
    engine::SceneObject& Spawn(const std::string& path, float x, float z, float yaw = 0) {
        const engine::ObjectTemplate* t = engine::Templates::Find(path);
        EXPECT_NE(t, nullptr) << path;
        return engine::Instantiate(*t, engine::Vector3{x, Ground(x, z), z}, engine::Quaternion::Euler(0, yaw, 0));
    }
    float Ground(float x, float z) const {
        auto terrain = engine::Terrain::activeTerrain();
        return terrain ? terrain->SampleHeight({x, 0, z}) + terrain->GetPosition().y : 0.0f;
    }
    // Design events sent so far, by name.
    std::vector<std::string> DesignEvents() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.kind == analytics::EventKind::Design) out.push_back(e.fields.value("event", std::string()));
        return out;
    }
    std::vector<analytics::EventRecord> events;

private:
    int analyticsToken_ = 0;
};

inline void AddWorldServices() {
    if (CurrentWorld()) CurrentWorld()->AddServices();
}

}  // namespace animal_test
