/*
 * Turns an editor-side item into a runtime GameItem, checks its settings and writes its
 * player-facing texts. The methods only read the asset, so they can be called in any order.
 * CreateInstance does not run ValidateConfiguration; a caller that wants checked data calls that
 * first.
 */
#include "Script/Items/ScriptableGameItem.h"

#include "engine/util/Format.h"
#include "engine/util/Log.h"

namespace game {

// The quantity is copied unchecked, even above maxStack or below 1. Crafting data, the rare and
// limited flags and specialTag are not carried over.
std::unique_ptr<GameItem> ScriptableGameItem::CreateInstance(int quantity) const {
    auto item = std::make_unique<GameItem>();
    item->id = id;
    item->itemName = itemName;
    item->description = description;
    item->itemType = itemType;
    item->quality = quality;
    item->icon = icon;
    item->maxStack = maxStack;
    item->isStackable = isStackable;
    item->isUsable = isUsable;
    item->isConsumable = isConsumable;
    item->cooldown = cooldown;
    item->effectType = effectType;
    item->effectValue = effectValue;
    item->duration = duration;
    item->buyPrice = buyPrice;
    item->sellPrice = sellPrice;
    item->gemPrice = gemPrice;
    item->canDrop = canDrop;
    item->canBuy = canBuy;
    item->canCraft = canCraft;
    item->dropRate = dropRate;
    item->quantity = quantity;
    return item;
}

bool ScriptableGameItem::ValidateConfiguration() const {
    if (id < 1) {
        engine::Log::Error("道具 " + itemName + " 的ID必须大于0");
        return false;
    }
    if (itemName.empty()) {
        engine::Log::Error(engine::Format("道具ID {0} 缺少名称", id));
        return false;
    }
    // maxStack matters only for stackable items.
    if (isStackable && maxStack < 1) {
        engine::Log::Error("道具 " + itemName + " 可堆叠但最大堆叠数量为0");
        return false;
    }
    if (!canCraft) return true;
    // Having no materials is only a warning, so the length check still runs: two empty lists pass,
    // while an empty one beside two quantities fails.
    if (craftingMaterials.empty()) engine::Log::Warning("道具 " + itemName + " 标记为可合成但没有设置合成材料");
    if (craftingMaterials.size() != materialQuantities.size()) {
        engine::Log::Error("道具 " + itemName + " 的合成材料数量与材料数组长度不匹配");
        return false;
    }
    return true;
}

engine::Color ScriptableGameItem::GetQualityColor() const {
    // A throwaway record does the lookup, so the colours are defined in GameItem alone.
    GameItem sample;
    sample.quality = quality;
    return sample.GetQualityColor();
}

std::string ScriptableGameItem::GetEffectDescription() const {
    // For speed and attack the value is a factor: 1.5 reads as 50%, 0.5 as -50%. The experience
    // and coin multipliers show the factor itself.
    const float percent = (effectValue - 1) * 100;
    switch (effectType) {
        case ItemEffectType::AddCoins: return engine::Format("获得 {0} 金币", effectValue);
        case ItemEffectType::AddExp: return engine::Format("获得 {0} 经验值", effectValue);
        case ItemEffectType::AddHealth: return engine::Format("恢复 {0} 生命值", effectValue);
        case ItemEffectType::AddMana: return engine::Format("恢复 {0} 法力值", effectValue);
        case ItemEffectType::BoostExpMultiplier: return engine::Format("经验获得提升至 {0}倍", effectValue);
        case ItemEffectType::BoostCoinMultiplier: return engine::Format("金币获得提升至 {0}倍", effectValue);
        case ItemEffectType::ResetSkillCooldown: return "重置所有技能冷却时间";
        case ItemEffectType::BoostSpeed: return engine::Format("移动速度提升 {0}%", percent);
        case ItemEffectType::BoostAttack: return engine::Format("攻击力提升 {0}%", percent);
        case ItemEffectType::UnlockFeature: return "解锁特殊功能";
        default: return "未知效果";
    }
}

std::string ScriptableGameItem::GetFullDescription() const {
    std::string text = description;
    // None is skipped here because GetEffectDescription would call it an unknown effect.
    if (effectType != ItemEffectType::None) text += "\n\n效果: " + GetEffectDescription();
    if (duration > 0) text += engine::Format("\n持续时间: {0}秒", duration);
    if (cooldown > 0) text += engine::Format("\n冷却时间: {0}秒", cooldown);
    return text;
}

}  // namespace game
