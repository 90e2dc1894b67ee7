#pragma once
#include <string_view>
#include <vector>

#include "Script/Skill/Inventory.h"
#include "engine/core/Behaviour.h"

namespace game {

// The items a character wears, one slot per equipment place, beside the inventory it trades with.
class Equipment : public engine::Behaviour {
public:
    engine::Ref<Inventory> inventory;
    std::vector<ItemSlot> slots;

    // Returns the index of the first non-empty slot holding the item of that name, -1 when none.
    int GetItemIndexByName(std::string_view itemName) const { return FirstSlotWithItem(slots, itemName); }
    // Worn items give no bonus.
    int GetDamageBonus() const { return 0; }
    int GetDefenseBonus() const { return 0; }
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(slots.size()); }
    ItemSlot& slot(int index) { return slots[static_cast<std::size_t>(index)]; }
};

}  // namespace game
