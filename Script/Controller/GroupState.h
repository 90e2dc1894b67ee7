#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "packages/flock/FlockBox.h"
#include "packages/pool/SpawnPool.h"

namespace game {

// A fish school: a flock box whose fish come from the pool "FishPool" and carry creature statistics,
// so they can be hunted. A fish given back lowers its population's count; when a population runs out,
// or the school has been out of view for its hide time and is far from the camera, the school goes
// back to the spawner (or is destroyed when it was placed in the scene). Taken again from the pool,
// its box refills the populations when it is enabled.
class GroupState : public flock::FlockGroup {
public:
    // The pool the fish come from.
    static constexpr char kFishPoolName[] = "FishPool";
    // Folder of the fish templates.
    static constexpr char kFishFolder[] = "EnemyFish/";
    // Distance from the main camera at which a long-hidden school is given back (units).
    static constexpr float kRemoveDistance = 200.0f;

    // Its visibility stands for the whole school's.
    engine::Ref<engine::SpriteRenderer> skinRender;
    // Last visibility seen.
    bool IsVisible = true;
    // Set by the spawner: removal goes back to the spawner's pool.
    bool IsSpawned = false;
    // Set by the spawner from its type: the school may be given back when out of view.
    bool IsAutoHide = false;
    // Game time (s) of the last change between in view and out of view.
    float AutoHideTime = 0;
    // Seconds out of view before a far school is given back; rolled in [30, 60] on creation.
    float hideTime = 20;
    // The school's box (the one on its own object unless set).
    engine::Ref<flock::FlockBox> box;
    engine::Ref<pool::SpawnPool> FishPool;
    // Fish grouped by population, for tools and the editor; the school's own work reads the box.
    std::vector<std::vector<engine::Ref<engine::SceneObject>>> Fishs;
    // Set by the spawner (a random size of the type).
    bool isScale = false;
    engine::Vector3 fishScale = engine::Vector3::one();
    // Whether the school counts as in view.
    bool IsActive = true;
    // The school's on-screen marker.
    engine::Ref<engine::SceneObject> HudObj;

    // Registers the template "EnemyFish/" + dinoName in "FishPool" unless one of that name is there
    // (nothing without the pool); a missing template is logged.
    void CreatePrefabPool(const std::string& dinoName) override;
    // Takes one fish of the template from "FishPool" at the school's position, prepares it and returns
    // its flock agent (nullptr when none can be had).
    flock::FlockAgent* SpawnerFish(const std::string& name) override;
    // Prepares a fish taken from the pool: it hides by itself out of view, belongs to this school and
    // is as new.
    void SetEnemyState(engine::SceneObject& spawnAnimals);
    // A fish of this school goes away: its population counts one fewer, then it goes back to the pool.
    void DespawnCall(engine::Transform* obj);
    // The school goes back to the spawner when it came from there, else it is destroyed.
    void RemovePlayer() override;
    // Hides the school's marker.
    void HideHud();

    void Awake() override;
    void FixedUpdate() override;

private:
    pool::SpawnPool* fishPool();
};

}  // namespace game
