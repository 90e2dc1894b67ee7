#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "Script/Items/ItemsFixture.h"

using game::EnhancedInventory;
using game::ItemDropSystem;

namespace {

class DropTest : public items_test::ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        bag = &Bag();
        drops = &Drops();
        engine::Ref<ItemDropSystem> owner(*drops);
        ItemDropSystem::OnItemDropped.AddListener(owner, [this](const game::GameItem& i, engine::Vector3 p) {
            ++dropped;
            lastPosition = p;
            lastQuantity = i.quantity;
        });
    }
    // Twenty gems, none of which any table drops: every drop finds no room and only logs.
    void FillWithGems() { bag->AddItem(3001, 20); }
    EnhancedInventory* bag = nullptr;
    ItemDropSystem* drops = nullptr;
    int dropped = 0;
    int lastQuantity = 0;
    engine::Vector3 lastPosition;
};

// Over 10,000 seeded rolls each entry is picked by its share of the table's weights (the luck factor
// scales every weight alike), within 0.015 (three standard deviations at 10,000 rolls), and every
// quantity stays within its inclusive range with both ends reached.
TEST_F(DropTest, rolls_match_the_table_weights_within_tolerance_and_quantities_stay_in_range) {
    for (const auto& table : ItemDropSystem::BuiltInTables()) {
        SCOPED_TRACE(table.tableName);
        float total = 0;
        for (const auto& e : table.dropEntries) total += e.dropRate;
        std::map<int, int> picks;
        std::map<int, std::pair<int, int>> seen;  // id -> (lowest, highest)
        constexpr int kRolls = 10000;
        for (int i = 0; i < kRolls; ++i) {
            auto item = drops->RollDropTable(table, 1.51f);
            ASSERT_TRUE(item);
            ++picks[item->id];
            auto [it, fresh] = seen.try_emplace(item->id, item->quantity, item->quantity);
            it->second.first = std::min(it->second.first, item->quantity);
            it->second.second = std::max(it->second.second, item->quantity);
        }
        for (const auto& e : table.dropEntries) {
            EXPECT_NEAR(static_cast<double>(picks[e.itemId]) / kRolls, e.dropRate / total, 0.015) << e.itemId;
            EXPECT_EQ(seen[e.itemId].first, e.minQuantity) << e.itemId;
            EXPECT_EQ(seen[e.itemId].second, e.maxQuantity) << e.itemId;
        }
    }
}

// Luck = 1 + 0.01 x level + 0.5; a table drops unless a roll in [0, 1] exceeds luck x its chance: a
// normal kill drops with 0.453 at level 1 and 0.6 at level 50, an elite with 0.906, a boss always.
TEST_F(DropTest, the_luck_rule_sets_how_often_a_kill_drops) {
    EXPECT_FLOAT_EQ(drops->CalculateLuckModifier(), 1.5f);
    FillWithGems();
    struct Case {
        int playerLevel;
        int creatureLevel;
        double chance;
    };
    const Case cases[] = {{1, 0, 0.453}, {50, 0, 0.6}, {1, 1, 0.906}, {1, 2, 1.0}, {1, 7, 0.453}};
    game::Player& player = PlayerAt(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.playerLevel) + "/" + std::to_string(c.creatureLevel));
        player.CurrentLevel = c.playerLevel;
        EXPECT_FLOAT_EQ(drops->CalculateLuckModifier(), 1.5f + 0.01f * static_cast<float>(c.playerLevel));
        logLines.clear();
        constexpr int kKills = 10000;
        for (int i = 0; i < kKills; ++i) drops->HandleEnemyDrop(c.creatureLevel, {});
        EXPECT_NEAR(static_cast<double>(CountLogged("背包已满，无法拾取道具")) / kKills, c.chance, 0.015);
    }
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(ItemDropSystem::GetDropTableName(1), "EliteEnemy");
    EXPECT_EQ(ItemDropSystem::GetDropTableName(-3), "NormalEnemy");
}

TEST_F(DropTest, a_drop_goes_into_the_bag_with_its_position_and_the_stored_count_is_logged) {
    drops->ProcessQuestReward({1, 2, 3});
    ASSERT_EQ(dropped, 1);
    EXPECT_EQ(lastPosition, (engine::Vector3{1, 2, 3}));
    ASSERT_EQ(bag->StackCount(), 1);
    const game::GameItem& stack = *bag->GetAllItems().front();
    EXPECT_EQ(stack.quantity, lastQuantity);
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "掉落道具: " + stack.itemName + " x" + std::to_string(stack.quantity)));

    drops->ProcessDrop("Nowhere", {});
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "未找到掉落表: Nowhere"));
    EXPECT_EQ(dropped, 1);
}

// A video watched for an item with no room in the bag is told as a full bag, not as a drop.
TEST_F(DropTest, a_full_bag_stores_no_drop_and_claims_none_even_for_a_rewarded_video) {
    FillWithGems();
    drops->HandleEnemyDrop(2, {});
    drops->ProcessAdReward({});
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(CountLogged("背包已满，无法拾取道具"), 2);
    EXPECT_EQ(bag->StackCount(), 20);

    bag->ClearInventory();
    drops->ProcessAdReward({});
    EXPECT_EQ(dropped, 1);
    ASSERT_EQ(bag->StackCount(), 1);
    const int id = bag->GetAllItems().front()->id;
    EXPECT_TRUE(std::find(std::begin(ItemDropSystem::kAdRewardItems), std::end(ItemDropSystem::kAdRewardItems), id) !=
                std::end(ItemDropSystem::kAdRewardItems));
}

// The daily item of a seven-day round by day % 7; a negative day gives one plain potion.
TEST_F(DropTest, the_daily_item_follows_the_day_of_the_week_round) {
    struct Case {
        int day, id, quantity;
    };
    const Case cases[] = {{0, 2001, 1}, {1, 1001, 3}, {2, 1011, 2}, {3, 1021, 5}, {4, 1002, 2},
                          {5, 2003, 1}, {6, 1012, 3}, {13, 1012, 3}, {-3, 1001, 1}, {-7, 2001, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        bag->ClearInventory();
        dropped = 0;
        drops->ProcessDailyReward(c.day, {4, 5, 6});
        EXPECT_EQ(dropped, 1);
        EXPECT_EQ(lastPosition, (engine::Vector3{4, 5, 6}));
        EXPECT_EQ(lastQuantity, c.quantity);
        EXPECT_EQ(bag->GetItemCount(c.id), c.quantity);
    }
    bag->ClearInventory();
    FillWithGems();
    dropped = 0;
    drops->ProcessDailyReward(1, {});
    EXPECT_EQ(dropped, 0);
}

}  // namespace
