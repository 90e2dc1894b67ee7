#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace game {

// Kind of an item; the hundreds group the kinds.
enum class ItemType : std::int32_t {
    None = 0,
    Consumable = 1,
    ExpPotion = 11,
    CoinBag = 12,
    HealthPotion = 13,
    ManaPotion = 14,
    Functional = 100,
    DoubleExpCard = 101,
    CoinBoostCard = 102,
    SkillResetCard = 103,
    SpeedBoostCard = 104,
    AttackBoostCard = 105,
    Collectible = 200,
    RareGem = 201,
    Trophy = 202,
    AchievementBadge = 203,
    Material = 300,
    CommonOre = 301,
    RareOre = 302,
    Crystal = 303,
    Essence = 304,
    Equipment = 400,
    Weapon = 401,
    Armor = 402,
    Accessory = 403,
};

enum class ItemQuality : std::int32_t { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4 };

// What a use of an item does.
enum class ItemEffectType : std::int32_t {
    None = 0,
    AddCoins = 1,
    AddExp = 2,
    AddHealth = 3,
    AddMana = 4,
    BoostExpMultiplier = 5,
    BoostCoinMultiplier = 6,
    ResetSkillCooldown = 7,
    BoostSpeed = 8,
    BoostAttack = 9,
    UnlockFeature = 10,
};

// One item record: a template of the item database and, as a copy, a stack in the inventory.
// Changing a copy never changes its source; the icon is shared by copies.
class GameItem {
public:
    // "Unknown Item" with the general defaults (stackable to 99, usable, consumable, droppable, buyable).
    GameItem() = default;
    // The general defaults, then the given identity, then the defaults of the type scaled by quality.
    GameItem(int id, std::string name, ItemType type, ItemQuality quality);
    virtual ~GameItem() = default;
    GameItem(const GameItem&) = default;
    GameItem& operator=(const GameItem&) = default;

    int id = 0;
    std::string itemName = "Unknown Item";
    std::string description = "No description available.";
    ItemType itemType = ItemType::None;
    ItemQuality quality = ItemQuality::Common;
    engine::Ref<engine::Sprite> icon;
    // Units in this record (the stack size of an inventory stack).
    int quantity = 1;
    // Most units one stack may hold.
    int maxStack = 99;
    bool isStackable = true;
    bool isUsable = true;
    bool isConsumable = true;
    // Seconds; carried and copied, read by nothing.
    float cooldown = 0;
    ItemEffectType effectType = ItemEffectType::None;
    // Amount of the effect: coins, experience, health points or mana.
    float effectValue = 0;
    // Seconds of a timed effect; carried, read by nothing.
    float duration = 0;
    // Coin price in the shop.
    int buyPrice = 0;
    // Coin value when sold; carried, the game sells nothing.
    int sellPrice = 0;
    // Gem price in the shop; a gem price of 1 or more is the price.
    int gemPrice = 0;
    bool canDrop = true;
    bool canBuy = true;
    bool canCraft = false;
    // Relative weight in the database's random pick.
    float dropRate = 0.1f;

    // Applies the effect once and, for a consumable, takes one unit. Returns false, changing nothing,
    // when the record is unusable or empty, or when the effect cannot take place (no player's animal,
    // or skills, or an effect the game has no behaviour for), so an item is never used up for nothing.
    virtual bool Use();
    // Applies the effect once; returns whether it took place.
    virtual bool ApplyEffect();

    // Adds up to `amount` units within maxStack; returns the units added (0 for a non-stackable record).
    int AddQuantity(int amount);
    // Takes up to `amount` units; returns the units taken.
    int RemoveQuantity(int amount);
    bool IsEmpty() const { return quantity <= 0; }
    // The colour of the quality's frame: white, green, blue, purple or orange.
    engine::Color GetQualityColor() const;
    // A separate record with every field of this one (the quantity too).
    std::unique_ptr<GameItem> Clone() const;

private:
    void SetDefaultValues();
    void ApplyQualityModifiers();
};

}  // namespace game
