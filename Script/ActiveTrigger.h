#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Collider;
}

namespace game {

// Shows an object while a collider of the watched layers is inside the trigger.
class ActiveTrigger : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> activeObj;
    // Layers whose colliders show the object.
    int tiggerLayer = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
