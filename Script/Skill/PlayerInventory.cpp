/*
 * Handles using, dropping, dragging and refilling the player's carried items. UseItem resolves the
 * slot's item name to its data asset, asks CanUse, and then runs Use and OnUsed. A drag between
 * slots tries a merge first, then a split if a split key is held, and otherwise a swap.
 */
#include "Script/Skill/PlayerInventory.h"

#include <utility>

#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/UsableItem.h"
#include "Script/Skill/Utils.h"

namespace game {
namespace {
// Gives null when the asset found is not a usable kind.
UsableItem* usableNamed(const std::string& name) { return dynamic_cast<UsableItem*>(ScriptableItem::Find(name)); }
}  // namespace

void PlayerInventory::UseItem(int index) {
    if (!ValidIndex(index) || slot(index).amount <= 0) return;
    UsableItem* usable = usableNamed(slot(index).item.name);
    if (!usable || usable->CanUse(*this, index) != Usability::Usable) return;
    usable->Use(*this, index);
    // The use may have changed the slot; the item now in it is told.
    if (ValidIndex(index))
        if (UsableItem* now = usableNamed(slot(index).item.name)) now->OnUsed(*this);
}

void PlayerInventory::DropItem(int index) {
    if (ValidIndex(index) && slot(index).amount > 0) slot(index).amount = 0;
}

void PlayerInventory::OnDeath() { EmptySlots(slots); }

void PlayerInventory::OnRespawn() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i < defaultItems.size() && defaultItems[i].item) {
            slots[i].item = Item(*defaultItems[i].item);
            slots[i].amount = defaultItems[i].amount;
        } else {
            slots[i].amount = 0;
        }
    }
}

void PlayerInventory::OnDragAndDrop_InventorySlot_InventorySlot(int from, int to) {
    if (!ValidIndex(from) || !ValidIndex(to)) return;
    ItemSlot& f = slot(from);
    ItemSlot& t = slot(to);
    if (MergeSlots(f, t)) return;
    if (from == to) return;
    // While a split key is held the slots are not swapped, even if no split is possible.
    if (Utils::AnyKeyPressed(splitKeys)) {
        if (f.amount > 1 && t.amount == 0) {
            t.item = f.item;
            // Integer division leaves the odd item behind: 5 becomes 3 here and 2 in the target.
            t.amount = f.amount / 2;
            f.amount -= t.amount;
        }
        return;
    }
    std::swap(f, t);
}

void PlayerInventory::OnDragAndClear_InventorySlot(int index) { DropItem(index); }

}  // namespace game
