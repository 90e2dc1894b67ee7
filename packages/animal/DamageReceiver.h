#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "packages/animal/References.h"

namespace animal {

class Animal;
class Stats;

// The package's own way of taking a hit: the attack's stat modifier comes off the named stat of this
// animal, and an animal whose "Health" runs out dies (its Death state).
class DamageReceiver : public engine::Behaviour {
public:
    engine::Ref<Animal> animal;
    engine::Ref<Stats> stats;
    // Scales every hit taken.
    float multiplier = 1;
    // Raised with the amount taken, after the stat changed.
    engine::Event<float> OnDamaged;

    // Takes one hit from `attacker`; ignored while switched off, when dead or when the stat is off.
    void ReceiveDamage(const StatModifier& modifier, engine::SceneObject* attacker);

    void Awake() override;
};

}  // namespace animal
