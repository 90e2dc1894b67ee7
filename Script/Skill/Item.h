#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace game {

class ScriptableItem;

// An item of the role-playing slots, known by the name of its ScriptableItem. Two items are equal when
// their names are.
struct Item {
    std::string name;

    Item() = default;
    explicit Item(std::string itemName) : name(std::move(itemName)) {}
    explicit Item(const ScriptableItem& data);

    // Returns its data asset; throws KeyNotFoundError when no asset has its name.
    ScriptableItem& data() const;
    // The data's tooltip.
    std::string ToolTip() const;

    friend bool operator==(const Item& a, const Item& b) { return a.name == b.name; }
};

// One slot of an inventory or equipment: an item and how many. An amount of 0 is an empty slot,
// whatever name it still holds.
struct ItemSlot {
    Item item;
    int amount = 0;

    // The item's tooltip with "{AMOUNT}" filled; the empty string for an empty slot.
    std::string ToolTip() const;
    // Adds up to n (never below 0, never past the item's stack size); returns what was added.
    int IncreaseAmount(int n);
};

// An item kind and an amount, as the default contents are given.
struct ScriptableItemAndAmount {
    engine::Ref<ScriptableItem> item;
    int amount = 1;
};

// One equipment slot's rule: the item category it takes, where a worn item is shown, what it starts with.
struct EquipmentInfo {
    std::string requiredCategory;
    engine::Ref<engine::SceneObject> location;
    ScriptableItemAndAmount defaultItem;
};

}  // namespace game
