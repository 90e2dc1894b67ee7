#include "Script/Controller/BirdsAreaTrigger.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace game {

void BirdsAreaTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!controller || !(tiggerLayer & (1 << other.sceneObject().layer()))) return;
    // The collider's parent is the animal it belongs to; a collider on the animal's root is its own.
    engine::SceneObject* parent = other.sceneObject().parent();
    controller->target = parent ? parent : &other.sceneObject();
}

void BirdsAreaTrigger::OnTriggerExit(engine::Collider& other) {
    if (!controller || !(tiggerLayer & (1 << other.sceneObject().layer()))) return;
    controller->target = nullptr;
}

}  // namespace game
