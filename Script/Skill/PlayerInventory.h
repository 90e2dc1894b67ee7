#pragma once
#include <vector>

#include "Script/Skill/Inventory.h"
#include "engine/input/Input.h"

namespace game {

// The player's carried items: use and drop a slot, drag and drop between slots (merge, split while a
// split key is held, swap), emptied on death and refilled with the default items on respawn.
class PlayerInventory : public Inventory {
public:
    // What slot i holds after a respawn (slots beyond the list are emptied).
    std::vector<ScriptableItemAndAmount> defaultItems;
    // Held during a drop, a drag between two slots splits the stack instead of swapping.
    std::vector<engine::KeyCode> splitKeys = {engine::KeyCode::LeftShift, engine::KeyCode::RightShift};

    // Uses the item in slot `index` when it is a usable kind that can be used now.
    void UseItem(int index);
    // Empties a non-empty slot; the items are gone.
    void DropItem(int index);
    void OnDeath();
    void OnRespawn();

    // Drag and drop receivers ("OnDragAndDrop_InventorySlot_InventorySlot" with [from, to] and
    // "OnDragAndClear_InventorySlot" with the slot dragged out of every slot).
    void OnDragAndDrop_InventorySlot_InventorySlot(int from, int to);
    void OnDragAndClear_InventorySlot(int index);
};

}  // namespace game
