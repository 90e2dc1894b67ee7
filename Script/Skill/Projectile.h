#pragma once
#include "Script/Skill/TimedSkillEffect.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class ObjectTemplate;
}

namespace game {

// A shot that flies along `direction` at `speed`, passing through its caster, until destroyAfter
// seconds after it first ran. Its attack triggers strike what it flies through.
class Projectile : public TimedSkillEffect {
public:
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<engine::Collider> collider;
    // Units per second.
    float speed = 1;
    // Where it heads, relative to itself: each step it moves toward its position + direction.
    engine::Vector3 direction;
    // A hit splash; carried, not read.
    const engine::ObjectTemplate* collisionEffect = nullptr;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace game
