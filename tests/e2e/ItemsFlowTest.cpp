#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Script/AI/AnimalStats.h"
#include "Script/AI/SpawnManager.h"
#include "Script/Items/DailyRewardSystem.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemDropSystem.h"
#include "Script/PlayerPrefsKey.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/util/PreferenceStore.h"

using game::EnhancedInventory;

namespace {

class ItemsFlow : public e2e::GameFlow {
protected:
    void TearDown() override {
        engine::Time::pinLocalNow(nullptr);
        GameFlow::TearDown();
    }
    // The units of each id in a saved bag text.
    static std::map<int, int> Units(const std::string& saved) {
        std::map<int, int> out;
        const auto doc = nlohmann::json::parse(saved);
        for (const auto& s : doc.at("items")) out[s.at("id").get<int>()] += s.at("quantity").get<int>();
        return out;
    }
    std::string SavedBag() { return rt().prefs().GetString(EnhancedInventory::kInventoryKey, ""); }
};

// A first start gives the starter items; in the game scene the animal walks into the rabbits' zone
// and one rabbit is killed. With the drop chance made certain, the kill's drop goes into the bag,
// which saves itself: after the run's last save the stored bag holds one more item than before, and
// a restart reads the same bag back.
TEST_F(ItemsFlow, a_kill_in_the_game_scene_drops_into_the_bag_which_is_in_the_store_after_the_run) {
    PlayIntoGame();
    ASSERT_TRUE(EnhancedInventory::Instance);
    ASSERT_TRUE(game::ItemDropSystem::Instance);
    const auto before = Units(SavedBag());
    EXPECT_EQ(before, (std::map<int, int>{{1001, 3}, {1011, 2}, {1021, 5}}));
    game::ItemDropSystem::Instance->baseLuckModifier = 10;  // luck x chance >= 1: every kill drops

    auto run = engine::InputScript::Run(engine::InputScript::Parse("move 0 1 10").steps);
    ASSERT_TRUE(Play([&] {
        for (auto& s : game::SpawnManager::Instance->Enemys)
            if (s.EnemyName == "Rabbit") return s.CurrentNumber > 0;
        return false;
    }, 60 * 15));
    run->Stop();
    game::AnimalStats* victim = nullptr;
    for (auto* s : engine::FindObjectsOfType<game::AnimalStats>())
        if (!s->isPlayer && s->CreatureName == "Rabbit") victim = s;
    ASSERT_TRUE(victim);
    int dropped = 0;
    game::ItemDropSystem::OnItemDropped.AddListener(engine::Ref<game::AnimalStats>(victim),
                                                    [&](const game::GameItem&, engine::Vector3) { ++dropped; });
    victim->Damage(victim->currentHealth + 1000);
    EXPECT_TRUE(victim->IsDead);
    EXPECT_EQ(dropped, 1);
    // The drop's tip board came from the effect pool under the HUD anchor.
    int tips = 0;
    for (auto& c : game::SpawnManager::Instance->OtherUIPos->children())
        if (c->name().rfind("ItemDrop", 0) == 0 && c->activeSelf()) ++tips;
    EXPECT_GE(tips, 1);
    Play([] { return false; }, 10);

    rt().onPause.Invoke(true);  // the app's end of a run
    ASSERT_TRUE(rt().prefs().Save());
    const auto after = Units(SavedBag());
    int gained = 0;
    for (auto [id, n] : after) gained += n - (before.contains(id) ? before.at(id) : 0);
    EXPECT_GE(gained, 1);
    EXPECT_EQ(EnhancedInventory::Instance->StackCount(), static_cast<int>(nlohmann::json::parse(SavedBag()).at("items").size()));

    Restart();
    EXPECT_EQ(Units(rt().prefs().GetString(EnhancedInventory::kInventoryKey, "")), after);
}

// The headless input script of docs/content.md: in the game scene it opens the sign-in panel and
// claims day 1, opens the bag, crafts a medium experience potion and uses a small coin bag, then
// opens the shop and buys a small coin bag. The saved keys show each step.
TEST_F(ItemsFlow, a_headless_script_claims_the_daily_reward_crafts_uses_and_buys_an_item) {
    const engine::Time::LocalTime day{{2026, 12, 27}, 9, 30, 0};
    engine::Time::pinLocalNow(&day);
    game::PlayerPrefsKey::SetPlayerLevel(5);  // the first recipe unlocks at level 5
    PlayIntoGame();
    auto script = engine::InputScript::Parse(R"(
        tap SignInButton
        wait 0.2
        tap ClaimButton
        wait 0.2
        tap ItemCanvas/DailyRewardPanel/CloseButton
        wait 0.2
        tap BagButton
        wait 0.2
        tap Craft_1001
        wait 0.2
        tap Use_1011
        wait 0.2
        tap ItemCanvas/InventoryPanel/CloseButton
        wait 0.2
        tap ShopButton
        wait 0.5
        tap ShopItem_1011
        wait 0.5
    )");
    ASSERT_TRUE(script.ok());
    auto run = engine::InputScript::Run(std::move(script.steps));
    ASSERT_TRUE(Play([&] { return run->finished(); }, 60 * 10));
    ASSERT_TRUE(rt().prefs().Save());

    auto& prefs = rt().prefs();
    EXPECT_EQ(prefs.GetString(game::DailyRewardSystem::kLastClaimDateKey, ""), "2026-12-27 00:00:00");
    EXPECT_EQ(prefs.GetInt(game::DailyRewardSystem::kConsecutiveDaysKey, -1), 1);
    // Starter 1001 x3, 1011 x2, 1021 x5; day 1 adds 1001 x3 and 1021 x2; the craft turns 1001 x3 into
    // 1002 x1; one 1011 is used and one bought.
    EXPECT_EQ(Units(SavedBag()), (std::map<int, int>{{1001, 3}, {1002, 1}, {1011, 2}, {1021, 7}}));
    // 200 + 100 (day 1) - 50 (craft) + 200 (coin bag) - 100 (purchase).
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), 350);
}

}  // namespace
