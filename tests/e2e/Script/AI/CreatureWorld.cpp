/*
 * Builds the scene the creature tests run in: a heightmap terrain, lakes as trigger boxes, the
 * main camera with its manager, and the queued creatures. Place only records a creature; Build
 * registers a function that makes the scene, loads it and steps the engine until it is live. That
 * function reads the fixture's fields while the scene loads, so tests fill them before Build.
 * Creature and Manager then look up the live objects.
 */
#include "CreatureWorld.h"

#include <stdexcept>
#include <vector>

#include "content/Animals/Spinosaurus.h"
#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scenes.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"

namespace creature_test {
namespace {
constexpr int kResolution = 129;
constexpr float kHeightRange = 100;
const char* kSceneName = "Test/Creatures";
}  // namespace

void CreatureWorld::SetUp() {
    EngineFixture::SetUp();
    // Build looks the creature template up by name and uses it directly, so the content has to be
    // registered first.
    content::RegisterAll();
}

void CreatureWorld::Place(std::string name, float x, float z, float yaw, std::function<void(game::CreatureAI&)> setup,
                          float scale) {
    // The height is read now and not in Build, so a test with its own heightAt must set it before
    // it calls Place.
    placed.push_back({std::move(name), {x, heightAt(x, z), z}, yaw, scale, std::move(setup)});
}

void CreatureWorld::Build() {
    terrain_ = std::make_shared<engine::TerrainData>();
    terrain_->setHeightmapResolution(kResolution);
    terrain_->setSize({kSize, kHeightRange, kSize});
    std::vector<float> h(static_cast<std::size_t>(kResolution * kResolution));
    // Samples lie row by row along z, 256 / 128 = 2 units apart, so sample 64 is at 128. Heights
    // are stored as a fraction of the range: the default ground of 10 becomes 0.1.
    for (int z = 0; z < kResolution; ++z)
        for (int x = 0; x < kResolution; ++x)
            h[static_cast<std::size_t>(z * kResolution + x)] =
                heightAt(x * kSize / (kResolution - 1), z * kSize / (kResolution - 1)) / kHeightRange;
    terrain_->SetHeights(std::move(h));
    if (paint) paint(*terrain_);

    // The function keeps a pointer to this fixture, so the scene can only be loaded while the
    // fixture exists.
    engine::Scenes::Register({kSceneName, [this](engine::Scene&) {
        using engine::SceneObject;
        auto& ground = SceneObject::Create("Terrain");
        ground.setLayer(engine::LayerMask::NameToLayer("WalkLayer"));
        ground.AddComponent<engine::Terrain>().setTerrainData(terrain_);
        ground.AddComponent<engine::TerrainCollider>();
        for (const Lake& l : lakes) {
            auto& water = SceneObject::Create("Water");
            water.setLayer(engine::LayerMask::NameToLayer("Water"));
            // The box is 10 high and its centre lies 5 below the water level, which puts its top
            // at that level: for a level of 12 it spans 2 to 12.
            water.transform().setPosition({(l.minX + l.maxX) / 2, l.waterLevel - 5, (l.minZ + l.maxZ) / 2});
            auto& box = water.AddComponent<engine::BoxCollider>();
            box.setSize({l.maxX - l.minX, 10, l.maxZ - l.minZ});
            box.setIsTrigger(true);
        }
        auto& cam = SceneObject::Create("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(cameraAt);
        cam.transform().LookAt(cameraLooksAt);
        cam.AddComponent<engine::Camera>();
        // The manager comes before the creatures, and its settings and the extras are applied
        // before any creature is made.
        auto& manager = cam.AddComponent<game::ManagerAI>();
        if (setupManager) setupManager(manager);
        if (extras) extras();
        const engine::ObjectTemplate* t = engine::Templates::Find(content::kSpinosaurusTemplate);
        for (const Placed& p : placed) {
            auto& c = engine::Instantiate(*t, p.at, engine::Quaternion::Euler(0, p.yaw, 0));
            c.setName(p.name);
            c.transform().setLocalScale({p.scale, p.scale, p.scale});
            // Runs last, when the name and scale are already set, so a test's setup can rely on
            // both.
            if (p.setup) p.setup(*c.GetComponent<game::CreatureAI>());
        }
    }, {}});
    rt().scenes().Load(kSceneName);
    Step(2);  // the load takes effect at the end of the first frame
}

game::CreatureAI& CreatureWorld::Creature(const std::string& name) {
    // The search includes switched-off creatures, which held ones are. If two share a name, the
    // first one found is returned.
    for (auto* c : engine::FindObjectsOfType<game::CreatureAI>(true))
        if (c->sceneObject().name() == name) return *c;
    throw std::runtime_error("no creature " + name);
}

// Needs a manager in the scene: a test that removes it must not call this.
game::ManagerAI& CreatureWorld::Manager() { return *engine::FindObjectOfType<game::ManagerAI>(); }

// Only the creature's component is switched off; its body and animator stay in the world, so a
// later Step still moves them.
void CreatureWorld::Hold(game::CreatureAI& c) { c.setEnabled(false); }

}  // namespace creature_test
