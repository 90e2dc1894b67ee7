#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace animal {

class Picker;

// An item an animal can carry. Its trigger collider picks it up when an animal with a Picker walks
// into it (when the picker picks up on touch).
class Pickable : public engine::Behaviour {
public:
    // Raised after the item was picked up, with the picker's object; and after it was dropped.
    engine::Event<engine::SceneObject*> OnPicked;
    engine::Event<engine::SceneObject*> OnDropped;

    bool IsPicked() const { return static_cast<bool>(picker_); }
    // The picker carrying it, or nullptr.
    Picker* GetPicker() const { return picker_.get(); }

    void OnTriggerEnter(engine::Collider& other) override;

private:
    friend class Picker;
    engine::Ref<Picker> picker_;
};

// The pick-up component of an animal: carries at most one item under its holder.
class Picker : public engine::Behaviour {
public:
    // Where a carried item sits (the picker's own object unless set).
    engine::Ref<engine::SceneObject> Holder;
    // Picks up an item it touches.
    bool pickOnTouch = true;

    // The item carried, or nullptr.
    Pickable* Item() const { return item_.get(); }
    // Picks the item up; false when it already carries one or the item is carried by another picker.
    bool PickUp(Pickable& item);
    // Drops the carried item where it is (nothing when it carries none).
    void DropItem();

    void OnDestroy() override;

private:
    engine::Ref<Pickable> item_;
};

}  // namespace animal
