/*
 * Carries items by linking picker and item to each other and parenting the item to the holder; a
 * touch or a direct PickUp call starts this, and DropItem undoes it.
 */
#include "packages/animal/Pickables.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"

namespace animal {

void Pickable::OnTriggerEnter(engine::Collider& other) {
    if (IsPicked()) return;
    if (Picker* picker = other.sceneObject().GetComponentInParent<Picker>(); picker && picker->pickOnTouch &&
                                                                             picker->isActiveAndEnabled())
        picker->PickUp(*this);
}

bool Picker::PickUp(Pickable& item) {
    if (item_ || item.IsPicked()) return false;
    item_ = &item;
    item.picker_ = this;
    engine::SceneObject& holder = Holder ? *Holder : sceneObject();
    item.sceneObject().SetParent(&holder, false);
    item.transform().setLocalPosition({});
    // Forces do not move a kinematic body, so the item stays at the holder.
    if (auto* body = item.sceneObject().GetComponent<engine::Rigidbody>()) body->setIsKinematic(true);
    item.OnPicked.Invoke(&sceneObject());
    return true;
}

void Picker::DropItem() {
    Pickable* item = item_.get();
    // Cleared before OnDropped is raised, so a listener can already hand this picker another item.
    item_.reset();
    if (!item) return;
    item->picker_.reset();
    item->sceneObject().SetParent(nullptr, true);
    if (auto* body = item->sceneObject().GetComponent<engine::Rigidbody>()) body->setIsKinematic(false);
    item->OnDropped.Invoke(&sceneObject());
}

// Unparents the item and clears its picker link before the picker goes.
void Picker::OnDestroy() { DropItem(); }

}  // namespace animal
