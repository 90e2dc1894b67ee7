/*
 * Checks crafting against a real bag, coin store and player level: QueryCraft only reports whether
 * a recipe can be made, while ExecuteCraft takes materials and coins and puts the result in the
 * bag. A refused or failed craft must leave stacks and coins as they were and raise no
 * OnItemCrafted. The fixture builds the bag, the crafting system and the animal, and the tests
 * then set level, coins and materials themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "Script/Items/ItemsFixture.h"

using game::CraftStatus;
using game::EnhancedInventory;
using game::ItemCraftingSystem;

namespace {

class CraftTest : public items_test::ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        bag = &Bag();
        crafting = &Crafting();
        player = &PlayerAt(1);
        // The event is static, so the listener is tied to this test's crafting component as its
        // owner.
        ItemCraftingSystem::OnItemCrafted.AddListener(engine::Ref<ItemCraftingSystem>(*crafting),
                                                      [this](const game::GameItem&) { ++crafted; });
    }
    // Gives exactly what one craft needs and nothing else. shortBy comes off the first material
    // only, so a recipe with several still has the others in full.
    void GiveMaterials(const game::CraftingRecipe& r, int shortBy = 0) {
        bag->ClearInventory();
        for (std::size_t i = 0; i < r.materials.size(); ++i)
            bag->AddItem(r.materials[i].itemId, r.materials[i].quantity - (i == 0 ? shortBy : 0));
    }
    EnhancedInventory* bag = nullptr;
    ItemCraftingSystem* crafting = nullptr;
    game::Player* player = nullptr;
    int crafted = 0;
};

// Every recipe: refused below its level, one coin short, or one material short, each time taking
// nothing; with all of it, the materials and coins go and one result arrives.
TEST_F(CraftTest, each_recipe_crafts_and_is_refused_without_level_coins_or_materials) {
    ASSERT_EQ(crafting->craftingRecipes.size(), 10u);
    for (const auto& r : ItemCraftingSystem::BuiltInRecipes()) {
        SCOPED_TRACE(r.recipeId);
        struct Case {
            int level, coins, shortBy;
            CraftStatus status;
        };
        // Each refused row breaks one condition and meets the others, so the status can come from
        // that condition alone.
        const Case cases[] = {
            {r.unlockLevel - 1, r.coinCost, 0, CraftStatus::LevelTooLow},
            {r.unlockLevel, r.coinCost - 1, 0, CraftStatus::InsufficientFunds},
            {r.unlockLevel, r.coinCost, 1, CraftStatus::MissingMaterials},
            {r.unlockLevel, r.coinCost, 0, CraftStatus::Success},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(game::CraftStatusName(c.status)));
            player->CurrentLevel = c.level;
            SetCoins(c.coins);
            GiveMaterials(r, c.shortBy);
            const auto before = StacksOf(*bag);
            crafted = 0;
            // The query runs first on the same state. Coins and materials are exact in the last
            // case, so had it taken anything, the craft after it would fail.
            EXPECT_EQ(crafting->QueryCraft(r.recipeId).status, c.status);
            const auto result = crafting->ExecuteCraft(r.recipeId);
            EXPECT_EQ(result.status, c.status);
            if (c.status != CraftStatus::Success) {
                EXPECT_EQ(StacksOf(*bag), before);
                EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), c.coins);
                EXPECT_EQ(crafted, 0);
                continue;
            }
            EXPECT_EQ(StacksOf(*bag), (std::vector<std::pair<int, int>>{{r.resultItemId, 1}}));
            EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), 0);
            EXPECT_EQ(crafted, 1);
        }
    }
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "无法制作该道具：条件不满足"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "成功合成道具: 中型经验药水 x1"));
}

// Materials that empty no stack, a result of a new id and no free slot: all of it comes back.
TEST_F(CraftTest, a_result_without_room_gives_the_materials_and_coins_back) {
    player->CurrentLevel = 5;
    SetCoins(50);
    // The ten potions share one slot and the 19 gems, one per stack, fill the rest of the 20. The
    // recipe uses 3 potions, so 7 would still hold their slot and the new id 1002 has nowhere to
    // go.
    bag->AddItem(1001, 10);
    bag->AddItem(3001, 19);
    EXPECT_EQ(crafting->ExecuteCraft(1001).status, CraftStatus::InventoryFull);
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "背包已满，合成失败"));
    EXPECT_EQ(bag->GetItemCount(1001), 10);
    EXPECT_EQ(bag->StackCount(), 20);
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), 50);
    EXPECT_EQ(crafted, 0);
}

// Without the result's template nothing is taken in the first place.
TEST_F(CraftTest, a_missing_result_template_takes_nothing) {
    player->CurrentLevel = 5;
    SetCoins(50);
    bag->AddItem(1001, 3);
    game::ItemManager::Instance->RemoveItemTemplate(1002);
    EXPECT_EQ(crafting->ExecuteCraft(1001).status, CraftStatus::NoResultItem);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "合成失败：无法创建结果道具"));
    EXPECT_EQ(bag->GetItemCount(1001), 3);
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), 50);
}

TEST_F(CraftTest, batches_unknown_recipes_and_the_material_text) {
    player->CurrentLevel = 12;
    SetCoins(10000);
    bag->AddItem(1001, 9);
    // Nine potions at three per craft allow 3 of the 5 asked for; the return value counts the
    // crafts made.
    EXPECT_EQ(crafting->CraftItemBatch(1001, 5), 3);
    EXPECT_EQ(bag->GetItemCount(1002), 3);
    EXPECT_FALSE(crafting->CraftItem(9999));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "未找到配方ID: 9999"));

    bag->ClearInventory();
    bag->AddItem(1003, 1);
    bag->AddItem(4002, 4);
    // Each line shows held/needed, red where the bag is short (1 of 2) and green where it has
    // enough (4 of 1).
    EXPECT_EQ(crafting->GetRecipeMaterialsText(crafting->GetRecipe(3001)),
              "<color=red>大型经验药水 1/2</color>\n<color=green>银矿石 4/1</color>");
    EXPECT_EQ(crafting->GetAvailableRecipes().size(), 7u);
}

}  // namespace
