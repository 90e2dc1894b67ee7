#pragma once
#include <string_view>
#include <vector>

#include "Script/Skill/Item.h"
#include "engine/core/Behaviour.h"

namespace game {

// A list of item slots carried by a character.
class Inventory : public engine::Behaviour {
public:
    std::vector<ItemSlot> slots;

    // Returns the index of the first non-empty slot holding the item of that name, -1 when none.
    int GetItemIndexByName(std::string_view itemName) const;
    // True for an index of the list.
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(slots.size()); }
    ItemSlot& slot(int index) { return slots[static_cast<std::size_t>(index)]; }
};

// Returns the index of the first slot with an amount above 0 holding the item named `itemName`, or -1.
int FirstSlotWithItem(const std::vector<ItemSlot>& slots, std::string_view itemName);
// Moves what can be stacked from `from` onto `to` (both non-empty with the same item; else nothing).
// Returns whether they held the same item.
bool MergeSlots(ItemSlot& from, ItemSlot& to);
// Empties every slot of the list (their names stay; the amounts go to 0).
void EmptySlots(std::vector<ItemSlot>& slots);

}  // namespace game
