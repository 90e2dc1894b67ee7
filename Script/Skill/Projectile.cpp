/*
 * Moves a shot by one step per physics tick along its direction and turns it to face that way.
 */
#include "Script/Skill/Projectile.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace game {

// The caster must be set before this runs, as ProjectileSkill does right after creating the shot;
// otherwise no collision pair is ignored.
void Projectile::Start() {
    if (collider && caster)
        for (auto* c : caster->GetComponentsInChildren<engine::Collider>(true))
            engine::Physics::IgnoreCollision(*collider, *c);
    TimedSkillEffect::Start();
}

void Projectile::FixedUpdate() {
    const engine::Vector3 position = rigidBody ? rigidBody->position() : transform().position();
    // At speed 10 and a 0.02 s tick the step is 0.2 units; a shorter `direction` caps the step at
    // its own length.
    const engine::Vector3 next =
        engine::Vector3::MoveTowards(position, position + direction, speed * engine::Time::fixedDeltaTime());
    // A zero direction gives no heading to look along, so the current rotation is kept.
    const engine::Quaternion facing = direction.sqrMagnitude() > 0 ? engine::Quaternion::LookRotation(direction)
                                                                   : transform().rotation();
    if (rigidBody) {
        rigidBody->MovePosition(next);
        rigidBody->MoveRotation(facing);
    } else {
        transform().SetPositionAndRotation(next, facing);
    }
}

}  // namespace game
