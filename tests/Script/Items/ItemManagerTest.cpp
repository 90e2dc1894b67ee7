/*
 * Checks the item database: a table of templates looked up by id, from which CreateItemInstance
 * hands out separate copies. Lookups return the shared template itself, so a test edits a copy and
 * then reads the template again to see that it kept its values.
 */
#include <gtest/gtest.h>

#include "Script/Items/ItemsFixture.h"

using game::ItemManager;

namespace {

using ItemManagerTest = items_test::ItemsFixture;

// The table's values win over the type defaults; the gems and the badge hold one per stack, and
// items without an effect cannot be used.
TEST_F(ItemManagerTest, the_eighteen_templates_carry_the_table_values) {
    ItemManager& db = Database();
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "ItemManager: 已加载 18 个道具模板"));
    ASSERT_EQ(db.GetAllItemIds().size(), 18u);
    EXPECT_EQ(db.GetAllItemIds().front(), 1001);
    EXPECT_EQ(db.GetAllItemIds().back(), 4011);

    const game::GameItem* speed = db.GetItemTemplate(2004);
    ASSERT_TRUE(speed);
    EXPECT_FLOAT_EQ(speed->effectValue, 1.5f);
    EXPECT_FLOAT_EQ(speed->duration, 180);
    EXPECT_EQ(speed->gemPrice, 8);
    EXPECT_EQ(db.GetItemTemplate(2001)->sellPrice, 100);
    EXPECT_EQ(db.GetItemTemplate(1003)->buyPrice, 250);  // not 250 x 1.5
    const game::GameItem* gem = db.GetItemTemplate(3001);
    EXPECT_FALSE(gem->isUsable);
    EXPECT_FALSE(gem->isStackable);
    EXPECT_EQ(gem->maxStack, 1);
    const game::GameItem* ore = db.GetItemTemplate(4001);
    EXPECT_FALSE(ore->isUsable);
    EXPECT_TRUE(ore->isStackable);
    EXPECT_EQ(ore->maxStack, 99);
    EXPECT_EQ(db.GetBuyableItems().size(), 18u);
    EXPECT_TRUE(db.GetCraftableItems().empty());
    EXPECT_EQ(db.GetItemsByType(game::ItemType::ExpPotion).size(), 3u);
}

TEST_F(ItemManagerTest, an_unknown_id_is_warned_and_copies_are_separate_and_unclamped) {
    ItemManager& db = Database();
    EXPECT_EQ(db.GetItemTemplate(9999), nullptr);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "ItemManager: 未找到ID为 9999 的道具模板"));

    // The 500 is kept as asked: no stack limit is applied when an instance is made.
    auto copy = db.CreateItemInstance(1001, 500);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->quantity, 500);
    copy->itemName = "changed";
    EXPECT_EQ(db.GetItemTemplate(1001)->itemName, "小型经验药水");
    EXPECT_EQ(db.GetItemTemplate(1001)->quantity, 1);

    db.RemoveItemTemplate(1001);
    EXPECT_FALSE(db.ItemExists(1001));
    // Id 1002 is already taken, so the add changes nothing and the lookup still gives the table's
    // name, not the default one of the new record.
    auto other = std::make_unique<game::GameItem>();
    other->id = 1002;
    db.AddItemTemplate(std::move(other));
    EXPECT_EQ(db.GetItemTemplate(1002)->itemName, "中型经验药水");
}

TEST_F(ItemManagerTest, a_second_database_removes_itself_and_leaves_the_first) {
    ItemManager& first = Database();
    // The newcomer's object is gone after one step, and its removal neither clears Instance nor
    // empties the first database's templates.
    engine::Ref<engine::SceneObject> second(Database().sceneObject());
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(ItemManager::Instance.get(), &first);
    EXPECT_TRUE(first.ItemExists(1001));
}

}  // namespace
