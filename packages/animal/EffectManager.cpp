/*
 * Switches effect objects on and off by id, along with the particle systems found under them.
 * Entries may share an id and are then all acted on; those without an instance are skipped.
 */
#include "packages/animal/EffectManager.h"

#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"

namespace animal {

bool EffectManager::PlayEffect(int id) {
    bool found = false;
    for (auto& e : Effects) {
        if (e.ID != id || !e.Instance) continue;
        found = true;
        e.Instance->SetActive(true);
        for (auto* ps : e.Instance->GetComponentsInChildren<engine::ParticleSystem>()) ps->Play(false);
    }
    return found;
}

bool EffectManager::StopEffect(int id) {
    bool found = false;
    for (auto& e : Effects) {
        if (e.ID != id || !e.Instance) continue;
        found = true;
        for (auto* ps : e.Instance->GetComponentsInChildren<engine::ParticleSystem>()) ps->Stop(false);
        e.Instance->SetActive(false);
    }
    // True means an entry with an instance matched, even if it was not playing.
    return found;
}

}  // namespace animal
