#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/pool/SpawnPool.h"

namespace game {

// Ends a short-lived effect a fixed time after each appearance: a pooled one goes back to the pool
// "EffectPool", any other is destroyed.
class AutoDestroy : public engine::Behaviour {
public:
    // Return to the pool instead of being destroyed.
    bool IsDespawn = false;
    // Seconds from an appearance to its end.
    float DestroyTime = 3;
    // Set until the first enable, which comes before the first run and schedules nothing.
    bool Isfirst = true;
    // The pool it returns to; found by name when unset.
    engine::Ref<pool::SpawnPool> EffectPool;

    void Start() override;
    void OnEnable() override;

private:
    void scheduleEnd();
};

}  // namespace game
