/*
 * Raises an interaction event when an animal on an accepted layer enters the trigger, or on a
 * direct call.
 */
#include "packages/animal/Interactable.h"

#include "engine/core/SceneObject.h"
#include "packages/animal/Animal.h"

namespace animal {

bool Interactable::Interact(engine::SceneObject* interactor) {
    if (singleUse && used_) return false;
    // Set before the event, so a listener that calls Interact again is refused on a single-use
    // object.
    used_ = true;
    OnInteraction.Invoke(interactor);
    return true;
}

void Interactable::OnTriggerEnter(engine::Collider& other) {
    if (!isActiveAndEnabled()) return;
    engine::SceneObject& o = other.sceneObject();
    if (!(interactorLayers & (1 << o.layer()))) return;
    if (Animal* a = o.GetComponentInParent<Animal>()) Interact(&a->sceneObject());
}

}  // namespace animal
