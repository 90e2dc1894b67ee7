/*
 * Runs an aura's life: the first run sets up its collisions and raises OnStart, and DestroySelf
 * raises OnDestroyed before removing the object. The timed end exists only after a RefreshBuff
 * call.
 */
#include "Script/Skill/BuffSkillEffect.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"

namespace game {

void BuffSkillEffect::Start() {
    if (collider && caster)
        for (auto* c : caster->GetComponentsInChildren<engine::Collider>(true))
            if (c != collider.get()) engine::Physics::IgnoreCollision(*collider, *c);
    OnStart.Invoke();
}

void BuffSkillEffect::RefreshBuff() {
    // Without the cancel, the earlier deadline would still end a refreshed aura.
    CancelInvoke(&BuffSkillEffect::DestroySelf);
    Invoke(&BuffSkillEffect::DestroySelf, destroyAfter);
}

void BuffSkillEffect::DestroySelf() {
    OnDestroyed.Invoke();
    engine::Destroy(sceneObject());
}

void BuffSkillEffect::OnContact(const engine::ContactPoint& contact, engine::SceneObject*) {
    for (const engine::ObjectTemplate* splashTemplate : EffectOnCollision) {
        if (!splashTemplate) continue;
        engine::SceneObject& splash = engine::Instantiate(*splashTemplate, contact.point, engine::Quaternion::identity());
        // The added 1 keeps the aim point off the splash's own position at offset 0: with an
        // upward normal it faces one unit straight down.
        splash.transform().LookAt(contact.point - contact.normal * (1 + CollisionOffset));
        if (!CollisionEffectInWorldSpace) splash.SetParent(&sceneObject(), true);
        engine::Destroy(splash, CollisionEffectDestroyTimeDelay);
    }
}

}  // namespace game
