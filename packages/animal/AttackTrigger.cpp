/*
 * Enabling this component enables its collider, and contacts then arrive as enter and exit events.
 * An enter passes the filters for solid colliders, own parts and layers, then goes to a
 * DamageReceiver if one is found, else to an IHitTarget. Both paths share one remembered
 * component, which keeps a single contact from hurting twice.
 */
#include "packages/animal/AttackTrigger.h"

#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"
#include "packages/animal/Animal.h"
#include "packages/animal/DamageReceiver.h"
#include "packages/animal/HitTarget.h"

namespace animal {

void AttackTrigger::Awake() {
    if (!Trigger) Trigger = sceneObject().GetComponent<engine::Collider>();
    if (!Trigger) engine::Log::Error("AttackTrigger: " + sceneObject().name() + " has no collider");
    else Trigger->setEnabled(enabled());
    owner_ = sceneObject().GetComponentInParent<Animal>();
}

void AttackTrigger::OnEnable() {
    // Forgetting the last target lets a new attack hurt the same one again.
    lastHit_.reset();
    if (Trigger) Trigger->setEnabled(true);
}

void AttackTrigger::OnDisable() {
    lastHit_.reset();
    if (Trigger) Trigger->setEnabled(false);
}

bool AttackTrigger::ownPart(const engine::SceneObject& object) const {
    // With no Animal above it, everything under the topmost object counts as its own.
    const engine::SceneObject& mine = owner_ ? owner_->sceneObject() : sceneObject().root();
    return &object == &mine || object.IsChildOf(mine);
}

void AttackTrigger::OnTriggerEnter(engine::Collider& other) {
    // Only bodies are struck: another animal's hit volume or a water volume is not.
    if (other.isTrigger()) return;
    engine::SceneObject& struck = other.sceneObject();
    // Layers are bits: a collider on layer 3 is struck only if hitLayers contains 8.
    if (ownPart(struck) || !(hitLayers & (1 << struck.layer()))) return;
    if (auto* receiver = struck.GetComponentInParent<DamageReceiver>()) {
        // A body with several colliders under one receiver is hurt once, not once per collider.
        if (lastHit_ == receiver) return;
        lastHit_ = receiver;
        receiver->ReceiveDamage(statModifier, owner_ ? &owner_->sceneObject() : &sceneObject());
        return;
    }
    auto* target = struck.GetComponent<IHitTarget>();
    if (!target) return;
    auto* component = dynamic_cast<engine::Component*>(target);
    if (!component || lastHit_ == component) return;
    lastHit_ = component;
    target->Damage(DamageValue());
}

void AttackTrigger::OnTriggerExit(engine::Collider& other) {
    engine::Component* last = lastHit_.get();
    if (!last) return;
    const engine::SceneObject& left = other.sceneObject();
    // The collider that leaves may be a child of the remembered object, so the parents count too.
    if (&left == &last->sceneObject() || left.IsChildOf(last->sceneObject())) lastHit_.reset();
}

}  // namespace animal
