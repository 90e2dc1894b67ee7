#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/flock/FlockController.h"

namespace engine {
class Collider;
}

namespace game {

// An area in which a flock follows whoever entered it: a collider of the watched layers entering
// points the flock's controller at the animal it belongs to (the collider's parent, or the collider's
// own object when it sits on the animal's root); leaving clears the controller's target.
class BirdsAreaTrigger : public engine::Behaviour {
public:
    engine::Ref<flock::FlockController> controller;
    // Layers whose colliders are followed.
    int tiggerLayer = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
