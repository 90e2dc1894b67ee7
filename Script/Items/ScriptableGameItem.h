#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Script/Items/GameItem.h"
#include "Script/Skill/ScriptableItem.h"
#include "engine/core/Object.h"
#include "engine/scene/Resources.h"

namespace game {

// The editor-side form of an item: the data of a GameItem (without a quantity) plus what crafting it
// takes. The game loads no such assets; a tool or an editor panel makes records from them.
class ScriptableGameItem : public engine::DataAsset {
public:
    int id = 0;
    std::string itemName;
    std::string description;
    ItemType itemType = ItemType::None;
    ItemQuality quality = ItemQuality::Common;
    engine::Ref<engine::Sprite> icon;
    int maxStack = 99;
    bool isStackable = true;
    bool isUsable = true;
    bool isConsumable = true;
    float cooldown = 0;
    ItemEffectType effectType = ItemEffectType::None;
    float effectValue = 0;
    float duration = 0;
    int buyPrice = 0;
    int sellPrice = 0;
    int gemPrice = 0;
    bool canDrop = true;
    bool canBuy = true;
    bool canCraft = false;
    float dropRate = 0.1f;
    bool isCraftingMaterial = false;
    // The materials a craft takes, and how many of each (the lists pair up by position).
    std::vector<engine::Ref<ScriptableItem>> craftingMaterials;
    std::vector<int> materialQuantities;
    int craftingCost = 0;
    int requiredLevel = 1;
    bool isRare = false;
    bool isLimited = false;
    std::string specialTag;

    // A new record with this item's data and `quantity` units.
    std::unique_ptr<GameItem> CreateInstance(int quantity) const;
    // Checks the id, the name, the stack size and the crafting lists; logs the first fault and returns
    // false for an error (a craftable item without materials is only warned about).
    bool ValidateConfiguration() const;
    // The frame colour of the quality, as for a GameItem.
    engine::Color GetQualityColor() const;
    // What a use does, in words ("获得 200 金币").
    std::string GetEffectDescription() const;
    // The description, then the effect, the duration and the cooldown where there are any.
    std::string GetFullDescription() const;
};

}  // namespace game
