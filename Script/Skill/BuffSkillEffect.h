#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace engine {
class ObjectTemplate;
}

namespace game {

// The aura of a buff skill on its target. It lives until DestroySelf: never on its own (a self-buff's
// aura stays), or destroyAfter seconds after its last RefreshBuff (shield and sprint). Contacts bound
// to OnContact leave splashes.
class BuffSkillEffect : public engine::Behaviour {
public:
    // The aura's own collider, kept from touching the caster (may be unset).
    engine::Ref<engine::Collider> collider;
    // Splash templates left at a contact point, in order.
    std::vector<const engine::ObjectTemplate*> EffectOnCollision;
    // How far behind the contact surface a splash faces.
    float CollisionOffset = 0;
    // Splashes stay in the world (else they follow the aura).
    bool CollisionEffectInWorldSpace = true;
    // Seconds a splash lasts.
    float CollisionEffectDestroyTimeDelay = 5;
    engine::Ref<engine::SceneObject> caster;
    engine::Ref<engine::SceneObject> target;
    // Carried; not read.
    engine::Vector3 direction;
    // The buff skill that made it.
    std::string buffName;
    // Seconds from a refresh to the end.
    float destroyAfter = 10;
    // Raised when it first runs, and just before it is destroyed by DestroySelf.
    engine::Event<> OnStart;
    engine::Event<> OnDestroyed;

    // Schedules DestroySelf destroyAfter seconds from now, replacing a pending one.
    void RefreshBuff();
    // Raises OnDestroyed and destroys the aura.
    void DestroySelf();
    // Leaves a copy of each splash template at the contact point, facing into the surface. `sender` is
    // not used.
    void OnContact(const engine::ContactPoint& contact, engine::SceneObject* sender);

    void Start() override;
};

}  // namespace game
