#pragma once
#include "Script/Controller/SceneWildAnimalAction.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/animal/HitTarget.h"

namespace game {

// Lets the animal controller's attacks reach a scene animal as they reach creatures: a hit on its
// body is its getDamaged, and once a hit has killed it the animal is removed (DeathDestory) when its
// death animation has played.
class SceneAnimalHit : public engine::Behaviour, public animal::IHitTarget {
public:
    engine::Ref<SceneWildAnimalAction> action;
    // Seconds from the killing hit to the removal (the death animation's length).
    float removeAfter = 1;

    void Damage(float value) override;

private:
    void removeDead();
};

}  // namespace game
