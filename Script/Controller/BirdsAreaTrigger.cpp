#include "Script/Controller/BirdsAreaTrigger.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace game {

void BirdsAreaTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!controller || !(tiggerLayer & (1 << other.sceneObject().layer()))) return;
    controller->target = other.sceneObject().parent();
}

void BirdsAreaTrigger::OnTriggerExit(engine::Collider& other) {
    if (!controller || !(tiggerLayer & (1 << other.sceneObject().layer()))) return;
    controller->target = nullptr;
}

}  // namespace game
