/*
 * Checks the coordinator that brings up the item systems: it uses those already in the scene,
 * creates the absent ones as its children, verifies them at the first step and then saves the bag
 * on a timer. The tests tell creation from verification by what is visible before and after Step,
 * and they watch saving by overwriting the stored bag with a marker.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Script/Items/GameSystemManager.h"
#include "Script/Items/ItemsFixture.h"

using game::GameSystemManager;

namespace {

// Puts a coordinator on a fresh object. The systems are created at once, so a test that needs an
// existing database or a pinned date must prepare it before the call.
class CoordinatorTest : public items_test::ItemsFixture {
protected:
    GameSystemManager& Coordinator() {
        return engine::SceneObject::Create("GameSystemManager").AddComponent<GameSystemManager>();
    }
};

TEST_F(CoordinatorTest, missing_systems_are_created_as_children_in_their_fixed_order) {
    GameSystemManager& gsm = Coordinator();
    std::vector<std::string> names;
    for (const auto& child : gsm.sceneObject().children()) names.push_back(child->name());
    EXPECT_EQ(names, (std::vector<std::string>{"ItemManager", "EnhancedInventory", "ItemDropSystem",
                                               "ItemCraftingSystem", "DailyRewardSystem"}));
    // The database came first, so the bag could load the starter items.
    ASSERT_TRUE(game::EnhancedInventory::Instance);
    EXPECT_EQ(game::EnhancedInventory::Instance->StackCount(), 3);
    Step();
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "所有道具系统验证通过"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "GameSystemManager: 道具系统初始化完成"));

    // The second coordinator removes its own object, so the Ref turns null after the step, and no
    // second database is left behind.
    engine::Ref<engine::SceneObject> second(Coordinator().sceneObject());
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(GameSystemManager::Instance.get(), &gsm);
    EXPECT_EQ(engine::FindObjectsOfType<game::ItemManager>().size(), 1u);
}

TEST_F(CoordinatorTest, a_system_already_in_the_scene_is_used_and_not_made_again) {
    game::ItemManager& db = Database();
    GameSystemManager& gsm = Coordinator();
    EXPECT_EQ(gsm.itemManager.get(), &db);
    // Four children and not five: the database found in the scene stays on its own object.
    EXPECT_EQ(gsm.sceneObject().childCount(), 4);
}

TEST_F(CoordinatorTest, a_missing_system_is_reported) {
    auto& obj = engine::SceneObject::Create("GameSystemManager");
    obj.SetActive(false);
    auto& gsm = obj.AddComponent<GameSystemManager>();
    obj.SetActive(true);
    // The systems exist once the object is active; destroying one before the first step lets the
    // check find the gap.
    engine::DestroyImmediate(*gsm.itemCraftingSystem);
    Step();
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "ItemCraftingSystem未正确初始化"));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "部分道具系统未正确初始化，可能影响游戏功能"));
}

// The first autosave comes 60 s of game time after the start, then every 60 s; switched off, only
// the bag's own triggers save it.
TEST_F(CoordinatorTest, the_inventory_autosaves_on_its_timer) {
    GameSystemManager& gsm = Coordinator();
    Step();
    const std::string saved = Saved();
    prefs().SetString(game::EnhancedInventory::kInventoryKey, "marker");
    // The advances add up to 59.5, 60.5, 119.5 and 121 s, just before and after the saves due at
    // 60 and 120. The bag doesn't change meanwhile, so a save restores the text read above.
    Advance(59.5f);
    EXPECT_EQ(Saved(), "marker");
    Advance(1.0f);
    EXPECT_EQ(Saved(), saved);
    prefs().SetString(game::EnhancedInventory::kInventoryKey, "marker");
    Advance(59.0f);
    EXPECT_EQ(Saved(), "marker");
    Advance(1.5f);
    EXPECT_EQ(Saved(), saved);

    gsm.enableAutoSave = false;
    prefs().SetString(game::EnhancedInventory::kInventoryKey, "marker");
    Advance(130);
    EXPECT_EQ(Saved(), "marker");
}

TEST_F(CoordinatorTest, item_use_tips_follow_the_effect_type_and_the_status_text_sums_up) {
    using E = game::ItemEffectType;
    EXPECT_EQ(GameSystemManager::ItemUseTip(E::AddCoins), "CoinGain");
    EXPECT_EQ(GameSystemManager::ItemUseTip(E::AddExp), "ExpGain");
    EXPECT_EQ(GameSystemManager::ItemUseTip(E::AddHealth), "HealthRestore");
    EXPECT_EQ(GameSystemManager::ItemUseTip(E::BoostExpMultiplier), "BuffActivate");
    EXPECT_EQ(GameSystemManager::ItemUseTip(E::BoostCoinMultiplier), "BuffActivate");
    EXPECT_EQ(GameSystemManager::ItemUseTip(E::ResetSkillCooldown), "SkillReset");
    EXPECT_EQ(GameSystemManager::ItemUseTip(E::AddMana), "");
    EXPECT_EQ(GameSystemManager::ItemUseTip(E::BoostSpeed), "");

    // The pinned date keeps the sign-in lines independent of the real calendar. The usage comes
    // from the three starter stacks: 3 of 20 slots is 15.0 %.
    SetToday(2026, 12, 27);
    GameSystemManager& gsm = Coordinator();
    Step();
    EXPECT_EQ(gsm.GetSystemStatus(), "=== 道具系统状态 ===\n背包使用率: 15.0 %\n背包槽位: 3/20\n连续签到: 0天\n今日可签到: True");
}

}  // namespace
