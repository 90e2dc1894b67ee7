/*
 * Exercises one GameItem record on its own: the values its constructors give, stack arithmetic,
 * cloning, quality colours and above all Use, which applies an effect to the stored coins or to
 * the animal in Player::Instance and then takes a unit off a consumable record. Experience, health
 * and skills need a live animal from PlayerAt. Coins carry over from one use to the next, so the
 * tests compare differences and not totals.
 */
#include <gtest/gtest.h>

#include <string>

#include "Script/Items/GameItem.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Items/ItemsFixture.h"

using game::GameItem;
using game::ItemEffectType;
using game::ItemQuality;
using game::ItemType;

namespace {

using GameItemTest = items_test::ItemsFixture;

// The type's defaults scaled by quality in single precision, prices rounded halves to even.
TEST_F(GameItemTest, the_four_argument_constructor_scales_type_defaults_by_quality) {
    GameItem bag(1, "bag", ItemType::CoinBag, ItemQuality::Rare);
    EXPECT_EQ(bag.effectType, ItemEffectType::AddCoins);
    EXPECT_FLOAT_EQ(bag.effectValue, 300);
    EXPECT_EQ(bag.buyPrice, 150);
    EXPECT_EQ(bag.sellPrice, 75);
    GameItem reset(2, "reset", ItemType::SkillResetCard, ItemQuality::Uncommon);
    EXPECT_EQ(reset.buyPrice, 180);
    EXPECT_EQ(reset.gemPrice, 6);
    EXPECT_EQ(reset.description, "");
    GameItem plain;
    EXPECT_EQ(plain.itemName, "Unknown Item");
    EXPECT_EQ(plain.maxStack, 99);
    EXPECT_FLOAT_EQ(plain.dropRate, 0.1f);
}

TEST_F(GameItemTest, stack_helpers_clone_and_quality_colours) {
    GameItem item;
    item.quantity = 95;
    // Both helpers return how many units really moved, not what is left over: 95 + 10 stops at the
    // default maximum of 99, so 4 go in, and asking for 200 takes out the 99 that are there.
    EXPECT_EQ(item.AddQuantity(10), 4);
    EXPECT_EQ(item.quantity, 99);
    EXPECT_EQ(item.RemoveQuantity(200), 99);
    EXPECT_TRUE(item.IsEmpty());
    // A record that doesn't stack takes no further units, even with its quantity at 0.
    item.isStackable = false;
    EXPECT_EQ(item.AddQuantity(1), 0);

    item.quantity = 5;
    auto copy = item.Clone();
    copy->quantity = 1;
    EXPECT_EQ(item.quantity, 5);

    // A value with no colour of its own falls back to opaque white.
    item.quality = static_cast<ItemQuality>(7);
    EXPECT_EQ(item.GetQualityColor(), (engine::Color{1, 1, 1, 1}));
    item.quality = ItemQuality::Epic;
    EXPECT_EQ(item.GetQualityColor(), (engine::Color{0.6f, 0.2f, 0.8f, 1}));
}

// Each effect type applied once by one use. Effects that cannot take place (no player's animal, or
// no behaviour in this game) change nothing, and the unit is still used up.
TEST_F(GameItemTest, a_use_applies_each_effect_type_once_and_uses_up_the_unit_even_when_it_cannot) {
    struct Case {
        ItemEffectType effect;
        float value;
        bool withPlayer;
        int coinGain;
        float expGain;
        float healthGain;
    };
    // Coin amounts round halves to even, so 2.5 pays 2 and 3.5 pays 4. Gains are measured from the
    // state set at the top of the loop, where health is 50 of 100, so a value of 500 can add only
    // 50.
    const Case cases[] = {
        {ItemEffectType::AddCoins, 2.5f, false, 2, 0, 0},
        {ItemEffectType::AddCoins, 3.5f, false, 4, 0, 0},
        {ItemEffectType::AddCoins, 100, false, 100, 0, 0},
        {ItemEffectType::AddExp, 100, true, 0, 100, 0},
        {ItemEffectType::AddExp, 100, false, 0, 0, 0},
        {ItemEffectType::AddHealth, 30, true, 0, 0, 30},
        {ItemEffectType::AddHealth, 500, true, 0, 0, 50},  // capped at the maximum
        {ItemEffectType::AddHealth, 30, false, 0, 0, 0},
        {ItemEffectType::ResetSkillCooldown, 1, true, 0, 0, 0},  // this animal has no skills
        {ItemEffectType::BoostExpMultiplier, 2, true, 0, 0, 0},
        {ItemEffectType::BoostCoinMultiplier, 2, true, 0, 0, 0},
        {ItemEffectType::BoostSpeed, 1.5f, true, 0, 0, 0},
        {ItemEffectType::BoostAttack, 1.5f, true, 0, 0, 0},
        {ItemEffectType::UnlockFeature, 1, true, 0, 0, 0},
        {ItemEffectType::None, 0, true, 0, 0, 0},
    };
    game::Player& player = PlayerAt(1);
    animal::Stat& health = *player.mStats->Stat_Get("Health");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        // The 500 health case leaves the stat full, and experience adds up, so both are put back
        // before each case.
        health.SetMaxValue(100);
        health.SetValue(50);
        player.CurrentExp = 0;
        const int coins = game::PlayerPrefsKey::GetGameCoins();
        GameItem item;
        item.effectType = c.effect;
        item.effectValue = c.value;
        item.quantity = 2;
        // Use finds the animal through the static Instance. It is emptied only around the call and
        // put back at once, so later cases still find the animal.
        engine::Ref<game::Player> keep = game::Player::Instance;
        if (!c.withPlayer) game::Player::Instance = nullptr;
        EXPECT_TRUE(item.Use());
        game::Player::Instance = keep;
        EXPECT_EQ(item.quantity, 1);
        EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins() - coins, c.coinGain);
        EXPECT_FLOAT_EQ(player.CurrentExp, c.expGain);
        EXPECT_FLOAT_EQ(health.Value(), 50 + c.healthGain);
    }
}

// A skill reset card clears every skill's cooldown end and keeps its name, level and cast end; on an
// animal without skills it is used up and changes nothing.
TEST_F(GameItemTest, a_skill_reset_clears_only_the_cooldown_ends) {
    game::Player& player = PlayerAt(1);
    GameItem card;
    card.effectType = ItemEffectType::ResetSkillCooldown;
    card.quantity = 3;
    EXPECT_TRUE(card.Use());
    EXPECT_EQ(card.quantity, 2);
    // PlayerAt has already run the animal's first step, so the component added now is linked to it
    // by hand.
    auto& skills = player.sceneObject().AddComponent<game::PlayerSkills>();
    player.mSkill = skills;
    skills.skills.clear();
    // Distinct numbers per skill reveal a mix-up or a wrong field: skill 2 has level 3, cast end
    // 12 and cooldown end 52, and only the 52 may become 0.
    for (int i = 0; i < 3; ++i) {
        game::Skill s;
        s.name = "Skill" + std::to_string(i);
        s.level = i + 1;
        s.castTimeEnd = 10.0f + static_cast<float>(i);
        s.cooldownEnd = 50.0f + static_cast<float>(i);
        skills.skills.push_back(s);
    }
    EXPECT_TRUE(card.Use());
    EXPECT_EQ(card.quantity, 1);
    for (int i = 0; i < 3; ++i) {
        const game::Skill& s = skills.skills[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.name, "Skill" + std::to_string(i));
        EXPECT_EQ(s.level, i + 1);
        EXPECT_FLOAT_EQ(s.castTimeEnd, 10.0f + static_cast<float>(i));
        EXPECT_FLOAT_EQ(s.cooldownEnd, 0);
    }
}

TEST_F(GameItemTest, an_empty_or_unusable_record_is_refused_and_a_lasting_one_keeps_its_units) {
    GameItem item;
    item.effectType = ItemEffectType::AddCoins;
    item.effectValue = 10;
    item.quantity = 0;
    const int coins = game::PlayerPrefsKey::GetGameCoins();
    EXPECT_FALSE(item.Use());
    item.quantity = 1;
    // A unit is present this time, so the flag alone causes the refusal; the coin check below
    // covers both refused uses.
    item.isUsable = false;
    EXPECT_FALSE(item.Use());
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), coins);
    item.isUsable = true;
    // Without isConsumable the effect still pays its 10 coins, but the single unit stays.
    item.isConsumable = false;
    EXPECT_TRUE(item.Use());
    EXPECT_EQ(item.quantity, 1);
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), coins + 10);
}

}  // namespace
