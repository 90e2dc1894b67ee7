#include "Script/Effect/AutoDestroy.h"

#include "Script/AI/SpawnManager.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace game {

void AutoDestroy::Start() { scheduleEnd(); }

void AutoDestroy::OnEnable() {
    if (Isfirst) {
        Isfirst = false;
        return;
    }
    scheduleEnd();
}

void AutoDestroy::scheduleEnd() {
    if (!IsDespawn) {
        engine::Destroy(sceneObject(), DestroyTime);
        return;
    }
    if (!EffectPool) EffectPool = pool::PoolManager::Find(SpawnManager::kEffectPoolName);
    if (EffectPool && EffectPool->IsSpawned(transform())) {
        EffectPool->Despawn(transform(), DestroyTime);
        return;
    }
    // Not handed out by the pool (placed in a scene by hand, or the pool is gone): it still has to end.
    engine::Log::Warning("AutoDestroy: '" + sceneObject().name() + "' is not a copy of the pool \"" +
                         SpawnManager::kEffectPoolName + "\"; destroying it");
    engine::Destroy(sceneObject(), DestroyTime);
}

}  // namespace game
