#include "Script/Items/GameItem.h"

#include <algorithm>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerSkills.h"
#include "engine/util/NumberText.h"
#include "packages/animal/Stats.h"

namespace game {

GameItem::GameItem(int id_, std::string name, ItemType type, ItemQuality quality_)
    : id(id_), itemName(std::move(name)), description(), itemType(type), quality(quality_) {
    SetDefaultValues();
}

void GameItem::SetDefaultValues() {
    // Effect, value and prices of the six kinds that have defaults; the others keep the general ones.
    struct Defaults {
        ItemEffectType effect;
        float value;
        int buy, sell, gems;
        float duration;
    };
    auto defaults = [this]() -> const Defaults* {
        static constexpr Defaults exp{ItemEffectType::AddExp, 100, 50, 25, 0, 0};
        static constexpr Defaults coins{ItemEffectType::AddCoins, 200, 100, 50, 0, 0};
        static constexpr Defaults health{ItemEffectType::AddHealth, 50, 30, 15, 0, 0};
        static constexpr Defaults doubleExp{ItemEffectType::BoostExpMultiplier, 2, 200, 0, 10, 300};
        static constexpr Defaults coinBoost{ItemEffectType::BoostCoinMultiplier, 2, 200, 0, 10, 300};
        static constexpr Defaults skillReset{ItemEffectType::ResetSkillCooldown, 1, 150, 0, 5, 0};
        switch (itemType) {
            case ItemType::ExpPotion: return &exp;
            case ItemType::CoinBag: return &coins;
            case ItemType::HealthPotion: return &health;
            case ItemType::DoubleExpCard: return &doubleExp;
            case ItemType::CoinBoostCard: return &coinBoost;
            case ItemType::SkillResetCard: return &skillReset;
            default: return nullptr;
        }
    }();
    // Fields a kind leaves at 0 keep the general default, which is 0 as well.
    if (defaults) {
        effectType = defaults->effect;
        effectValue = defaults->value;
        buyPrice = defaults->buy;
        sellPrice = defaults->sell;
        gemPrice = defaults->gems;
        duration = defaults->duration;
        isConsumable = true;
    }
    ApplyQualityModifiers();
}

void GameItem::ApplyQualityModifiers() {
    float m = 1.0f;
    switch (quality) {
        case ItemQuality::Uncommon: m = 1.2f; break;
        case ItemQuality::Rare: m = 1.5f; break;
        case ItemQuality::Epic: m = 2.0f; break;
        case ItemQuality::Legendary: m = 3.0f; break;
        default: break;
    }
    // Single-precision products, halves to even: 150 x 1.2f is 180, 5 x 1.2f is 6.
    effectValue = effectValue * m;
    buyPrice = engine::RoundHalfEven(static_cast<float>(buyPrice) * m);
    sellPrice = engine::RoundHalfEven(static_cast<float>(sellPrice) * m);
    gemPrice = engine::RoundHalfEven(static_cast<float>(gemPrice) * m);
}

bool GameItem::Use() {
    if (!isUsable || quantity <= 0) return false;
    // The unit is used up even when the effect cannot take place (no player's animal, or an effect
    // type without behaviour): the item's use is the consumption, as the shop and the bag present it.
    ApplyEffect();
    if (isConsumable) quantity -= 1;
    return true;
}

bool GameItem::ApplyEffect() {
    Player* player = Player::Instance.get();
    switch (effectType) {
        case ItemEffectType::AddCoins:
            PlayerPrefsKey::AddGameCoins(engine::RoundHalfEven(effectValue));
            return true;
        case ItemEffectType::AddExp:
            if (!player) return false;
            player->AddLevelExp(effectValue);
            return true;
        case ItemEffectType::AddHealth: {
            animal::Stat* health = player && player->mStats ? player->mStats->Stat_Get("Health") : nullptr;
            if (!health) return false;
            health->SetValue(std::min(health->Value() + effectValue, health->MaxValue()));
            return true;
        }
        case ItemEffectType::AddMana:
            if (!player) return false;
            player->AddMana(effectValue);
            return true;
        case ItemEffectType::ResetSkillCooldown: {
            PlayerSkills* skills = player ? player->mSkill.get() : nullptr;
            if (!skills) return false;
            // The list holds value records: each is read, changed and written back at its index, so
            // names, levels and cast ends stay as they were.
            for (std::size_t i = 0; i < skills->skills.size(); ++i) {
                Skill skill = skills->skills[i];
                skill.cooldownEnd = 0;
                skills->skills[i] = skill;
            }
            return true;
        }
        // The boosts and the unlock have no behaviour in this game.
        default:
            return false;
    }
}

int GameItem::AddQuantity(int amount) {
    if (!isStackable || amount <= 0) return 0;
    const int put = std::min(amount, std::max(0, maxStack - quantity));
    quantity += put;
    return put;
}

int GameItem::RemoveQuantity(int amount) {
    if (amount <= 0) return 0;
    const int take = std::min(amount, quantity);
    if (take <= 0) return 0;
    quantity -= take;
    return take;
}

engine::Color GameItem::GetQualityColor() const {
    switch (quality) {
        case ItemQuality::Uncommon: return {0, 1, 0, 1};
        case ItemQuality::Rare: return {0, 0, 1, 1};
        case ItemQuality::Epic: return {0.6f, 0.2f, 0.8f, 1};
        case ItemQuality::Legendary: return {1, 0.5f, 0, 1};
        default: return engine::Color::white();
    }
}

std::unique_ptr<GameItem> GameItem::Clone() const { return std::make_unique<GameItem>(*this); }

}  // namespace game
