#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace game {

struct ItemSlot;

// The slot view of the player's carried and worn items: one slot view per inventory slot (tag
// "InventorySlot"; a click uses the item) and per equipment slot (tag "EquipmentSlot"), with icon,
// amount and tooltip, refreshed every frame. Slots drag and drop onto each other.
class UIInventory : public engine::Behaviour {
public:
    static constexpr const char* InventorySlotTag = "InventorySlot";
    static constexpr const char* EquipmentSlotTag = "EquipmentSlot";

    // Shown while a player exists.
    engine::Ref<engine::SceneObject> panel;
    // The slot template (dormant instance carrying a UISkillbarSlot).
    engine::Ref<engine::SceneObject> slotPrefab;
    engine::Ref<engine::SceneObject> inventoryContent;
    engine::Ref<engine::SceneObject> equipmentContent;

    void Update() override;

private:
    // Fills the views under `content` from `slots`; `useFrom` makes a click use the item.
    void showSlots(engine::SceneObject& content, std::vector<ItemSlot>& slots, const char* tag, bool usable);
};

}  // namespace game
