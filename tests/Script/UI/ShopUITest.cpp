/*
 * Puts a shop over the item database and a bag, then drives gem exchanges, item purchases, the
 * item list and the store panel. Results are read from the coin and gem balances, the bag's
 * counts, the log and the objects' active flags. Balances carry over from one call to the next
 * within a test, so the tests set what they are about to spend or compare with a recorded start.
 */
#include <gtest/gtest.h>

#include <string>

#include "Script/Items/ItemsFixture.h"
#include "Script/UI/ShopUI.h"
#include "Script/UI/StartSceneUI.h"
#include "Script/support/RunState.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Selectable.h"
#include "packages/uiparticles/UIParticle.h"

using game::PurchaseStatus;
using game::ShopUI;

namespace {

// A shop panel with its price texts, confirmation and item list, over the database and a bag.
class ShopTest : public items_test::ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        bag = &Bag();
        // The template must be registered before the Load below asks for it by the same name. The
        // list test presses the root's Button and reads the text of the "Name" child, so both
        // parts are needed.
        engine::Templates::Register("Test/ShopItem", [](engine::SceneObject& r) {
            r.AddComponent<engine::Button>();
            engine::SceneObject::Create("Name", &r).AddComponent<engine::Text>();
        });
        auto& root = engine::SceneObject::Create("Shop");
        // The root stays inactive while the shop is added and wired, and is switched on at the
        // end, so the references are in place when the shop first becomes active.
        root.SetActive(false);
        shop = &root.AddComponent<ShopUI>();
        shop->gem60PriceText = engine::SceneObject::Create("Gem60", &root).AddComponent<engine::Text>();
        shop->gem500PriceText = engine::SceneObject::Create("Gem500", &root).AddComponent<engine::Text>();
        auto& done = engine::SceneObject::Create("Panel_PurchaseCompleted", &root);
        done.SetActive(false);
        shop->Panel_PurchaseCompleted = done;
        shop->ProductsAmountText = engine::SceneObject::Create("Amount", &done).AddComponent<engine::Text>();
        shop->itemShopContent = engine::SceneObject::Create("Content", &root);
        shop->itemShopItemPrefab = engine::Resources::Load<engine::SceneObject>("Test/ShopItem");
        root.SetActive(true);
        Step();
    }
    game::EnhancedInventory* bag = nullptr;
    ShopUI* shop = nullptr;
};

TEST_F(ShopTest, the_exchange_needs_the_gems_and_the_price_text_turns_red_below_them) {
    SetGems(59);
    shop->RefreshCoinExchangePriceColors();
    EXPECT_EQ(shop->gem60PriceText->text, "60");
    EXPECT_EQ(shop->gem60PriceText->color, (engine::Color{1, 0, 0, 1}));
    // This test sets no coin balance, so the later checks are relative to whatever the player
    // holds here.
    const int coins = game::PlayerPrefsKey::GetGameCoins();
    shop->BuyCoinWith60Gem(nullptr);
    // The message says that there are too few gems to exchange for coins.
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "宝石不足，无法兑换金币"));
    EXPECT_EQ(game::PlayerPrefsKey::GetGameGems(), 59);
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), coins);

    SetGems(60);
    shop->RefreshCoinExchangePriceColors();
    EXPECT_EQ(shop->gem60PriceText->color, (engine::Color{1, 1, 1, 1}));
    shop->BuyCoinWith60Gem(nullptr);
    EXPECT_EQ(game::PlayerPrefsKey::GetGameGems(), 0);
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), coins + 1600);
    // No refresh is called after the exchange, so BuyCoinWith60Gem must repaint the price itself
    // once the gems drop to 0.
    EXPECT_EQ(shop->gem60PriceText->color, (engine::Color{1, 0, 0, 1}));

    SetGems(500);
    shop->BuyCoinWith500Gem(nullptr);
    EXPECT_EQ(game::PlayerPrefsKey::GetGameGems(), 0);
    // Coins add up over both exchanges: 1600 from the 60 gems plus 16000 from the 500 gems.
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), coins + 17600);
}

// The effect panel of an exchange goes off after 3 s, or at once when the shop is switched off.
TEST_F(ShopTest, the_exchange_effect_hides_after_three_seconds_or_with_the_shop) {
    // The effect is created outside the shop's hierarchy, so switching the shop off does not reach
    // it through a parent.
    auto& effect = engine::SceneObject::Create("Effect");
    effect.SetActive(false);
    effect.AddComponent<uiparticles::UIParticle>();
    SetGems(1000);
    shop->BuyCoinWith60Gem(&effect);
    EXPECT_TRUE(effect.activeSelf());
    EXPECT_TRUE(effect.GetComponent<uiparticles::UIParticle>()->isPlaying());
    Advance(2.9f);
    EXPECT_TRUE(effect.activeSelf());
    // Brings the total to 3.1 s, just past the 3 s limit; the check before it stood at 2.9 s.
    Advance(0.2f);
    EXPECT_FALSE(effect.activeSelf());

    shop->BuyCoinWith60Gem(&effect);
    shop->sceneObject().SetActive(false);
    // No time has passed since the second exchange, so the timer cannot have hidden the effect:
    // the shop does it while being switched off, without waiting for a Step.
    EXPECT_FALSE(effect.activeSelf());
}

// Every refusal changes no balance: a gem price always wins over a coin price, an item with neither
// cannot be bought, and a full bag refuses only a stackable item it does not hold; a unit the bag
// then refuses anyway is paid back.
TEST_F(ShopTest, purchases_with_too_little_money_or_no_room_change_nothing) {
    // An item with both prices at zero, added to the database so that the purchase is refused for
    // lack of a price and not for an unknown id.
    auto free = std::make_unique<game::GameItem>();
    free->id = 5000;
    free->buyPrice = 0;
    free->gemPrice = 0;
    game::ItemManager::Instance->AddItemTemplate(std::move(free));
    struct Case {
        const char* name;
        int itemId, coins, gems;
        bool fullBag;
        PurchaseStatus status;
        int coinsAfter, gemsAfter, heldAfter;
    };
    // Item 1001 costs 50 coins and item 2001 costs 10 gems, so the short rows miss by exactly one
    // unit. In the 2001 rows the 1000 coins stay untouched, even when the gems fall short. The two
    // full-bag rows both keep their coins, and only the status tells a refusal up front
    // (InventoryFull) from a charge that was paid back (NotAdded).
    const Case cases[] = {
        {"coins enough", 1001, 50, 0, false, PurchaseStatus::Success, 0, 0, 1},
        {"one coin short", 1001, 49, 0, false, PurchaseStatus::InsufficientFunds, 49, 0, 0},
        {"gems win over coins", 2001, 1000, 10, false, PurchaseStatus::Success, 1000, 0, 1},
        {"one gem short, coins plenty", 2001, 1000, 9, false, PurchaseStatus::InsufficientFunds, 1000, 9, 0},
        {"no price at all", 5000, 1000, 1000, false, PurchaseStatus::InsufficientFunds, 1000, 1000, 0},
        {"full bag, stackable not held", 1001, 100, 0, true, PurchaseStatus::InventoryFull, 100, 0, 0},
        {"full bag, not stackable", 3001, 500, 0, true, PurchaseStatus::NotAdded, 500, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the 1001 bought in the first row would still be held, and the full-bag row
        // would no longer test an item the bag lacks.
        bag->ClearInventory();
        // Twenty stacks of 99, 1980 units in all, leave no free slot.
        if (c.fullBag) bag->AddItem(4011, 20 * 99);
        SetCoins(c.coins);
        SetGems(c.gems);
        EXPECT_EQ(shop->ExecutePurchase(c.itemId).status, c.status);
        EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), c.coinsAfter);
        EXPECT_EQ(game::PlayerPrefsKey::GetGameGems(), c.gemsAfter);
        EXPECT_EQ(bag->GetItemCount(c.itemId), c.heldAfter);
    }
    // The log is read once after all rows. The three messages say, in order, that the money is too
    // little, that the bag is full, and that the purchase failed and the money was returned.
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "货币不足，无法购买道具"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "背包已满，无法购买道具"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "购买失败，已退还货币"));

    // A full bag still takes one more of a stack it holds.
    bag->ClearInventory();
    bag->AddItem(4011, 19 * 99);
    // Nineteen stacks of 99 and this single unit fill the bag again, so the purchase below can
    // only succeed by joining this stack, which makes it 2.
    bag->AddItem(1001, 1);
    SetCoins(50);
    EXPECT_EQ(shop->ExecutePurchase(1001).status, PurchaseStatus::Success);
    EXPECT_EQ(bag->GetItemCount(1001), 2);
    EXPECT_TRUE(shop->Panel_PurchaseCompleted->activeSelf());
    EXPECT_EQ(shop->ProductsAmountText->text, "+1");
}

TEST_F(ShopTest, the_item_shop_lists_the_buyable_items_and_each_view_buys_its_own) {
    auto& content = *shop->itemShopContent;
    // The list is already there without a call from the test: it was filled during the fixture's
    // activation and Step. The count is asserted because the child indexes below depend on it.
    ASSERT_EQ(content.childCount(), 15);
    EXPECT_EQ(content.child(0).name(), "ShopItem_1001");
    EXPECT_EQ(content.child(14).name(), "ShopItem_4011");
    EXPECT_FALSE(content.child(0).FindChild("Name")->GetComponent<engine::Text>()->text.empty());
    shop->RefreshItemShop();
    // A refresh must not append a second set of views, which would give 30.
    EXPECT_EQ(content.childCount(), 15);

    SetCoins(10);
    // The view is found by the item id in its name and lies between the first and last entries, so
    // a button bound to the wrong item would show up in the count of 4001.
    content.FindChild("ShopItem_4001")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(bag->GetItemCount(4001), 1);
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), 0);
}

// The store remembers whether the start menu's character display showed when it opened and puts
// that back when it closes, whoever hid the display meanwhile (the skin manager does when a skin is
// too dear).
TEST_F(ShopTest, closing_the_store_restores_the_start_menus_character_display) {
    game_test::RunStateGuard runState;
    auto& menu = engine::SceneObject::Create("Menu").AddComponent<game::StartSceneUI>();
    auto& character = engine::SceneObject::Create("CharacterParent");
    // The shop is given no reference to this menu, so it has to find the menu by itself when the
    // store opens.
    menu.m_characterParent = character;
    Step();
    // The hidden round shows that closing restores the remembered state and does not simply switch
    // the display on.
    for (bool showing : {true, false}) {
        SCOPED_TRACE(showing ? "showing" : "hidden");
        character.SetActive(showing);
        shop->ShowStorePanel();
        EXPECT_TRUE(shop->sceneObject().activeSelf());
        character.SetActive(false);
        shop->HideStorePanel();
        EXPECT_FALSE(shop->sceneObject().activeSelf());
        EXPECT_EQ(character.activeSelf(), showing);
    }
}

}  // namespace
