/*
 * Checks how an item asset copies its data into a runtime item, validates its own settings and
 * builds its Chinese description text. Potion gives the first two tests one known starting asset,
 * which each validation case then changes through a function pointer; the description test starts
 * from default assets instead. Validation answers both by its return value and through the
 * fixture's logLines, so the log has to be emptied between checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Script/Items/ItemsFixture.h"
#include "Script/Items/ScriptableGameItem.h"

using game::ItemEffectType;
using game::ItemQuality;
using game::ItemType;
using game::ScriptableGameItem;

namespace {

using ScriptableGameItemTest = items_test::ItemsFixture;

// Fills an asset with a craftable potion.
void Potion(ScriptableGameItem& asset) {
    // maxStack, isConsumable, canBuy and dropRate are set away from the defaults that the first
    // test pins (20 against 99, 0.5 against 0.1), so an instance left with those defaults fails
    // the comparison.
    asset.id = 1001;
    asset.itemName = "Potion";
    asset.description = "A small potion.";
    asset.itemType = ItemType::ExpPotion;
    asset.quality = ItemQuality::Rare;
    asset.maxStack = 20;
    asset.isConsumable = false;
    asset.cooldown = 2;
    asset.effectType = ItemEffectType::AddExp;
    asset.effectValue = 150;
    asset.duration = 0;
    asset.buyPrice = 40;
    asset.sellPrice = 20;
    asset.gemPrice = 3;
    asset.canBuy = false;
    asset.canCraft = true;
    asset.dropRate = 0.5f;
}

TEST_F(ScriptableGameItemTest, an_instance_carries_the_assets_data_and_the_given_quantity) {
    const ScriptableGameItem fresh;
    EXPECT_EQ(fresh.maxStack, 99);
    EXPECT_TRUE(fresh.isStackable && fresh.isUsable && fresh.isConsumable && fresh.canDrop && fresh.canBuy);
    EXPECT_FLOAT_EQ(fresh.dropRate, 0.1f);
    EXPECT_EQ(fresh.requiredLevel, 1);

    ScriptableGameItem asset;
    Potion(asset);
    auto item = asset.CreateInstance(7);
    EXPECT_EQ(item->quantity, 7);
    EXPECT_EQ(item->id, 1001);
    EXPECT_EQ(item->itemName, "Potion");
    EXPECT_EQ(item->description, "A small potion.");
    EXPECT_EQ(item->itemType, ItemType::ExpPotion);
    EXPECT_EQ(item->quality, ItemQuality::Rare);
    EXPECT_EQ(item->maxStack, 20);
    EXPECT_FALSE(item->isConsumable);
    EXPECT_FLOAT_EQ(item->cooldown, 2);
    EXPECT_EQ(item->effectType, ItemEffectType::AddExp);
    EXPECT_FLOAT_EQ(item->effectValue, 150);  // as set, not scaled by quality
    EXPECT_EQ(item->buyPrice, 40);
    EXPECT_EQ(item->sellPrice, 20);
    EXPECT_EQ(item->gemPrice, 3);
    EXPECT_FALSE(item->canBuy);
    EXPECT_TRUE(item->canCraft);
    EXPECT_FLOAT_EQ(item->dropRate, 0.5f);
    // Compared with each other rather than with a fixed colour, so the palette can change as long
    // as asset and item agree.
    EXPECT_EQ(asset.GetQualityColor(), item->GetQualityColor());
}

TEST_F(ScriptableGameItemTest, validation_stops_at_the_first_fault_and_warns_of_a_craft_without_materials) {
    // Declared before the asset that points to it, so it is destroyed after that asset; the
    // unique_ptr keeps ownership throughout.
    auto material = std::make_unique<game::ScriptableItem>();
    struct Case {
        const char* name;
        void (*change)(ScriptableGameItem&);
        bool valid;
        const char* logged;
    };
    // The "id 0" row also blanks the name yet expects the id message, which shows that the id is
    // checked before the name. The unstackable row turns canCraft off because Potion's craftable
    // flag without materials would log a warning of its own.
    const Case cases[] = {
        {"sound, not craftable", [](ScriptableGameItem& a) { a.canCraft = false; }, true, nullptr},
        {"id 0", [](ScriptableGameItem& a) { a.id = 0; a.itemName = ""; }, false, "道具  的ID必须大于0"},
        {"no name", [](ScriptableGameItem& a) { a.itemName = ""; }, false, "道具ID 1001 缺少名称"},
        {"stack of 0", [](ScriptableGameItem& a) { a.maxStack = 0; }, false, "道具 Potion 可堆叠但最大堆叠数量为0"},
        {"not stackable, stack of 0", [](ScriptableGameItem& a) { a.maxStack = 0; a.isStackable = false; a.canCraft = false; },
         true, nullptr},
        {"craft without materials", [](ScriptableGameItem&) {}, true, "道具 Potion 标记为可合成但没有设置合成材料"},
        {"lists of different lengths", [](ScriptableGameItem& a) { a.materialQuantities = {2, 3}; }, false,
         "道具 Potion 的合成材料数量与材料数组长度不匹配"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows without a message expect an empty log, so a line left by an earlier row would fail
        // them.
        logLines.clear();
        ScriptableGameItem asset;
        Potion(asset);
        c.change(asset);
        EXPECT_EQ(asset.ValidateConfiguration(), c.valid);
        if (c.logged) EXPECT_TRUE(LoggedContaining(c.logged));
        else EXPECT_TRUE(logLines.empty());
    }
    ScriptableGameItem paired;
    Potion(paired);
    paired.craftingMaterials.emplace_back(material.get());
    // One quantity for one material: the lengths match, and neither the mismatch error nor the
    // missing-materials warning is due.
    paired.materialQuantities = {2};
    logLines.clear();
    EXPECT_TRUE(paired.ValidateConfiguration());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(ScriptableGameItemTest, descriptions_name_the_effect_duration_and_cooldown) {
    struct Case {
        ItemEffectType effect;
        float value;
        const char* text;
    };
    // Speed and attack boosts are stored as multipliers but shown as gains: 1.5 gives (1.5 - 1) *
    // 100 = 50%, and 2 gives 100%. Experience and coin boosts print the multiplier itself. A
    // number outside the enum gets the same text as None.
    const Case cases[] = {
        {ItemEffectType::AddCoins, 200, "获得 200 金币"},
        {ItemEffectType::AddExp, 12.5f, "获得 12.5 经验值"},
        {ItemEffectType::AddHealth, 50, "恢复 50 生命值"},
        {ItemEffectType::AddMana, 30, "恢复 30 法力值"},
        {ItemEffectType::BoostExpMultiplier, 2, "经验获得提升至 2倍"},
        {ItemEffectType::BoostCoinMultiplier, 1.5f, "金币获得提升至 1.5倍"},
        {ItemEffectType::ResetSkillCooldown, 1, "重置所有技能冷却时间"},
        {ItemEffectType::BoostSpeed, 1.5f, "移动速度提升 50%"},
        {ItemEffectType::BoostAttack, 2, "攻击力提升 100%"},
        {ItemEffectType::UnlockFeature, 0, "解锁特殊功能"},
        {ItemEffectType::None, 5, "未知效果"},
        {static_cast<ItemEffectType>(42), 5, "未知效果"},
    };
    for (const Case& c : cases) {
        ScriptableGameItem asset;
        asset.effectType = c.effect;
        asset.effectValue = c.value;
        EXPECT_EQ(asset.GetEffectDescription(), c.text);
    }
    ScriptableGameItem card;
    card.description = "A card.";
    // An asset with only its description set gets no effect, duration or cooldown line, and no
    // trailing blank line either.
    EXPECT_EQ(card.GetFullDescription(), "A card.");
    card.effectType = ItemEffectType::BoostExpMultiplier;
    card.effectValue = 2;
    card.duration = 300;
    card.cooldown = 1.5f;
    EXPECT_EQ(card.GetFullDescription(), "A card.\n\n效果: 经验获得提升至 2倍\n持续时间: 300秒\n冷却时间: 1.5秒");
}

}  // namespace
