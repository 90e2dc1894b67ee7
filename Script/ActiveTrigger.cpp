/*
 * Switches activeObj as colliders enter and leave; only layers whose bit is set in tiggerLayer
 * count, so layer 3 needs 8.
 */
#include "Script/ActiveTrigger.h"

#include "engine/physics/Collider.h"

namespace game {

void ActiveTrigger::OnTriggerEnter(engine::Collider& other) {
    if (activeObj && (tiggerLayer & (1 << other.sceneObject().layer()))) activeObj->SetActive(true);
}

void ActiveTrigger::OnTriggerExit(engine::Collider& other) {
    if (activeObj && (tiggerLayer & (1 << other.sceneObject().layer()))) activeObj->SetActive(false);
}

}  // namespace game
