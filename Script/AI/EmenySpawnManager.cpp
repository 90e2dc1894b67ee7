/*
 * Reacts to the trigger by layer: whatever is not on "Animal" is ignored, and a missing spawner or
 * a bad index is logged and leaves the zone active.
 */
#include "Script/AI/EmenySpawnManager.h"

#include <string>

#include "Script/AI/SpawnManager.h"
#include "engine/physics/Layers.h"
#include "engine/util/Log.h"

namespace game {

void EmenySpawnManager::OnTriggerEnter(engine::Collider& other) {
    if (other.sceneObject().layer() != engine::LayerMask::NameToLayer("Animal")) return;
    if (!Manager) {
        engine::Log::Error("EmenySpawnManager: zone '" + sceneObject().name() + "' has no spawner");
        return;
    }
    if (SpawnIndex < 0 || SpawnIndex >= static_cast<int>(Manager->Enemys.size())) {
        engine::Log::Error("EmenySpawnManager: zone '" + sceneObject().name() + "' names no creature type (" +
                           std::to_string(SpawnIndex) + ")");
        return;
    }
    EnemyState& state = Manager->Enemys[static_cast<std::size_t>(SpawnIndex)];
    // The flag is set before the fill, so several animals entering in one step fill only once.
    if (!state.IsPoolCreated) {
        state.IsPoolCreated = true;
        // The template has to be in the pool first, because RespawnEnter gives up on a type
        // without one.
        Manager->CreatePrefabPool(state.EnemyName);
        Manager->RespawnEnter(SpawnIndex);
    }
    // Also reached when a quest spawn has already set the flag; filling is then left to the top-up
    // pass.
    sceneObject().SetActive(false);
}

}  // namespace game
