/*
 * Items store just a name and look up their ScriptableItem by it whenever data is needed. An
 * unknown name therefore throws KeyNotFoundError on use, not when the item is made.
 */
#include "Script/Skill/Item.h"

#include <algorithm>

#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/ScriptableSkill.h"

namespace game {

Item::Item(const ScriptableItem& data) : name(data.name()) {}

ScriptableItem& Item::data() const {
    if (auto* d = ScriptableItem::Find(name)) return *d;
    throw KeyNotFoundError("There is no ScriptableItem with name=" + name +
                           ". Make sure that all ScriptableItems are in the Resources folder so they are loaded "
                           "properly.");
}

std::string Item::ToolTip() const { return data().ToolTip(); }

std::string ItemSlot::ToolTip() const {
    // Returning before the lookup keeps an empty slot with an unknown item name from throwing.
    if (amount == 0) return "";
    std::string tip = item.ToolTip();
    ReplaceAll(tip, "{AMOUNT}", std::to_string(amount));
    return tip;
}

int ItemSlot::IncreaseAmount(int n) {
    // An over-full slot (more than its stack size) takes nothing rather than losing items.
    const int room = std::max(0, item.data().maxStack - amount);
    // A negative n counts as 0, so this never takes items away; callers must use the returned
    // count, which can be less than n.
    const int added = std::min(std::max(n, 0), room);
    amount += added;
    return added;
}

}  // namespace game
