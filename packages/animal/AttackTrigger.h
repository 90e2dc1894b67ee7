#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "packages/animal/References.h"

namespace animal {

class Animal;

// A hit volume of an animal (a jaw, a claw): a trigger collider on the same object that its animal
// switches on for the hit window of an attack. It strikes solid colliders only. A struck object that carries a DamageReceiver (on
// itself or a parent) takes the package's own damage; any other struck object is hurt through the
// IHitTarget on the struck collider's object. Each contact hurts once: the trigger remembers what it
// hit last and forgets it when that contact ends or when the trigger is switched on or off.
class AttackTrigger : public engine::Behaviour {
public:
    // Which attacks arm it (Ability::AttackTrigger).
    int Index = 1;
    // The damage: the stat it takes from and how much.
    StatModifier statModifier;
    // Layers it can hit (every layer unless set).
    int hitLayers = ~0;
    engine::Ref<engine::Collider> Trigger;

    // Returns the damage of one hit.
    float DamageValue() const { return statModifier.Value.Value(); }
    // Sets the damage of one hit (the constant, or the shared variable when one is used).
    void SetDamageValue(float value) { statModifier.Value.SetValue(value); }
    // True when it holds the memory of a contact.
    bool HasLastHit() const { return static_cast<bool>(lastHit_); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool ownPart(const engine::SceneObject& object) const;
    engine::Ref<Animal> owner_;
    engine::Ref<engine::Component> lastHit_;
};

}  // namespace animal
