/*
 * Runs a fish school on top of a shared fish pool. Templates are registered by name with
 * CreatePrefabPool before SpawnerFish can take fish of that name, and each fish taken is tied to
 * this school through its statistics. DespawnCall is the way back: it updates the box's count and
 * returns the fish to the pool. Meanwhile FixedUpdate times how long the school has been out of
 * view and gives up the whole school through RemovePlayer.
 */
#include "Script/Controller/GroupState.h"

#include "Script/AI/AnimalStats.h"
#include "Script/AI/SpawnManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"

namespace game {

void GroupState::Awake() {
    hideTime = engine::Random::Range(30.0f, 60.0f);
    FishPool = pool::PoolManager::Find(kFishPoolName);
    // A box set beforehand wins over the one on this object, and a school already linked to the
    // box is not replaced.
    if (!box) box = sceneObject().GetComponent<flock::FlockBox>();
    if (box && !box->groupStat) box->groupStat = this;
}

pool::SpawnPool* GroupState::fishPool() {
    // A school built with its scene may wake before the scene's pool does: look again on first use.
    if (!FishPool) FishPool = pool::PoolManager::Find(kFishPoolName);
    return FishPool.get();
}

void GroupState::CreatePrefabPool(const std::string& dinoName) {
    pool::SpawnPool* pool = fishPool();
    if (!pool || pool->HasTemplate(dinoName)) return;
    auto* prefab = engine::Resources::Load<engine::SceneObject>(kFishFolder + dinoName);
    if (!prefab) {
        engine::Log::Error("GroupState " + sceneObject().name() + ": no fish template \"" + kFishFolder + dinoName + "\"");
        return;
    }
    pool->AddTemplate(*prefab);
}

flock::FlockAgent* GroupState::SpawnerFish(const std::string& name) {
    pool::SpawnPool* pool = fishPool();
    if (!pool || !pool->HasTemplate(name)) return nullptr;
    engine::Transform* fish = pool->Spawn(name, transform().position(), engine::Quaternion::identity());
    if (!fish) return nullptr;
    SetEnemyState(fish->sceneObject());
    auto* agent = fish->sceneObject().GetComponent<flock::FlockAgent>();
    if (!agent) {
        engine::Log::Error("GroupState " + sceneObject().name() + ": fish \"" + name + "\" has no FlockAgent");
        // The fish has already left the pool, so it is handed back before the null agent is
        // returned; otherwise nobody would hold it.
        pool->Despawn(*fish);
    }
    return agent;
}

void GroupState::SetEnemyState(engine::SceneObject& spawnAnimals) {
    auto* stats = spawnAnimals.GetComponent<AnimalStats>();
    if (!stats) return;
    stats->IsAutoHide = true;
    // Starting the clock at the present time keeps a reused fish from carrying over the hide time
    // of its earlier use.
    stats->AutoHideTime = engine::Time::time();
    stats->groupStat = this;
    stats->ResetStats();
}

void GroupState::DespawnCall(engine::Transform* obj) {
    if (!obj) return;
    // The box's count is keyed by the object's name, which is read before the pool takes the fish
    // back.
    if (box) box->ResetAgentNum(obj->sceneObject().name());
    if (pool::SpawnPool* pool = fishPool()) pool->Despawn(*obj);
}

void GroupState::RemovePlayer() {
    if (IsSpawned && SpawnManager::Instance) {
        SpawnManager::Instance->DespawnCall(&transform());
        return;
    }
    engine::Destroy(sceneObject());
}

void GroupState::HideHud() {
    if (HudObj) HudObj->SetActive(false);
}

void GroupState::FixedUpdate() {
    if (!IsAutoHide) return;
    const float now = engine::Time::time();
    // A school without a renderer counts as out of view.
    IsVisible = skinRender && skinRender->isVisible();
    if (IsVisible) {
        if (!IsActive) {
            IsActive = true;
            AutoHideTime = now;
        }
        return;
    }
    // The clock restarts only on the change of view, so AutoHideTime keeps the moment the school
    // disappeared.
    if (IsActive) {
        IsActive = false;
        AutoHideTime = now;
    }
    // Hidden at 100 s with a hideTime of 45, the school is kept until 145 s. From then on the
    // distance is tested at each physics step, so a school 150 units away stays until the camera
    // is at least 200 away. Without a main camera it is kept.
    if (now - AutoHideTime < hideTime) return;
    engine::Camera* cam = engine::Camera::main();
    if (cam && engine::Vector3::Distance(cam->transform().position(), transform().position()) >= kRemoveDistance)
        RemovePlayer();
}

}  // namespace game
