/*
 * Searches, merges and empties item slots, where an amount of 0 or less means empty. Emptied slots
 * keep their item name, so the amount has to be checked before a name match counts.
 */
#include "Script/Skill/Inventory.h"

namespace game {

int FirstSlotWithItem(const std::vector<ItemSlot>& slots, std::string_view itemName) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].amount > 0 && slots[i].item.name == itemName) return static_cast<int>(i);
    return -1;
}

bool MergeSlots(ItemSlot& from, ItemSlot& to) {
    if (from.amount <= 0 || to.amount <= 0 || !(from.item == to.item)) return false;
    // The same slot on both sides: nothing moves.
    if (&from == &to) return true;
    // Only what fitted is taken off: 8 merged onto 15 with a stack size of 20 moves 5 and leaves
    // 3.
    from.amount -= to.IncreaseAmount(from.amount);
    return true;
}

void EmptySlots(std::vector<ItemSlot>& slots) {
    for (auto& s : slots)
        if (s.amount > 0) s.amount = 0;
}

int Inventory::GetItemIndexByName(std::string_view itemName) const { return FirstSlotWithItem(slots, itemName); }

}  // namespace game
