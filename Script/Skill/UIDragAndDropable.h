#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiEvents.h"

namespace game {

// Makes a slot view draggable and a drop target. The object's tag names the kind of slot
// ("InventorySlot", "EquipmentSlot", "SkillbarSlot") and its name is the slot index in decimal. A drop
// on another slot sends "OnDragAndDrop_" + source tag + "_" + target tag with the two indices to the
// player's object; a drag that ends outside every slot sends "OnDragAndClear_" + tag with the index.
// While dragging, a copy of the slot's image follows the pointer.
class UIDragAndDropable : public engine::Behaviour,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler,
                          public engine::IDropHandler {
public:
    // Can be dragged (set by the views every frame) and can take a drop.
    bool dragable = true;
    bool dropable = true;

    // The slot index this object's name gives, or nullopt when the name is not a whole number.
    std::optional<int> SlotIndex() const;

    // Delivers a drag-and-drop message to the receivers on `player`; a name without a receiver (or a
    // player without that component) is ignored. Returns whether a receiver took it.
    static bool SendMessage(engine::SceneObject& player, std::string_view message, int first, int second = 0);

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void OnDrop(engine::PointerEventData& data) override;
    void OnDisable() override;

private:
    void dropDragImage();

    engine::Ref<engine::SceneObject> dragImage_;
};

}  // namespace game
