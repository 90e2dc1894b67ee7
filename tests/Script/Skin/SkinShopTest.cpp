/*
 * Exercises the skin shop against fixed data for two animals, checking which skins it lists, in
 * what order, at what price and how a purchase changes the saved state. SetUp registers a tile
 * template and the skin data, and MakeShop then wires a shop that fills its rows as soon as its
 * root turns active, so tests read tiles without stepping a frame. Tests change a filter, the
 * balance or the prefs, then read skin ids back from the rows. A tile reference is good only until
 * the next refresh, which builds new tiles.
 */
#include <algorithm>

#include "Script/Skin/SkinFixture.h"
#include "Script/Skin/SkinShop.h"
#include "Script/Skin/SkinShopItem.h"
#include "engine/core/Time.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

using game::SkinInfo;
using game::SkinRarity;
using game::SkinShop;
using game::SkinShopItem;
using game::SkinUnlockType;
using namespace engine;

namespace {

// A gemPrice above 0 makes the skin cost gems, but its coin price still counts for sorting and
// price bands: "a_gem" costs 50 gems and sorts as a 600 coin skin.
SkinInfo Buy(const char* id, SkinRarity rarity, int price, int gemPrice = 0) {
    return SkinInfo{.skinId = id, .skinName = id, .rarity = rarity, .price = price, .gemPrice = gemPrice,
                    .unlockType = SkinUnlockType::Purchase};
}

// Two animals' skins in load order "A" then "B", the shop with its three rows and a confirmation.
class SkinShopTest : public skins_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        // MakeShop looks this template up by name, so it must be registered first. The label under
        // "Buy" is bound to no field; tests reach it through GetComponentInChildren on the button.
        Templates::Register("Test/ShopTile", [](SceneObject& root) {
            auto& tile = root.AddComponent<SkinShopItem>();
            auto& buy = SceneObject::Create("Buy", &root);
            tile.buyButton = buy.AddComponent<Button>();
            SceneObject::Create("Text", &buy).AddComponent<Text>();
            tile.priceText = SceneObject::Create("Price", &root).AddComponent<Text>();
            auto& sale = SceneObject::Create("Sale", &root);
            tile.salePanel = sale;
            tile.originalPriceText = SceneObject::Create("Original", &sale).AddComponent<Text>();
            tile.salePriceText = SceneObject::Create("SalePrice", &sale).AddComponent<Text>();
            tile.discountText = SceneObject::Create("Discount", &sale).AddComponent<Text>();
        });
        // "a_base" is a default skin and "a_event" is not bought, so neither may show up in a row.
        // "a_rare" and "a_rare2" share rarity and price to test ties.
        AddData("A", 0,
                {SkinInfo{.skinId = "a_base", .isDefault = true}, Buy("a_rare", SkinRarity::Rare, 300),
                 Buy("a_epic", SkinRarity::Epic, 15), Buy("a_leg1", SkinRarity::Legendary, 900),
                 Buy("a_rare2", SkinRarity::Rare, 300), Buy("a_gem", SkinRarity::Rare, 600, 50),
                 SkinInfo{.skinId = "a_event", .rarity = SkinRarity::Mythic, .unlockType = SkinUnlockType::Event}},
                "a_base");
        // The limited-time flag goes to whichever skin is last in the list, so "b_limited" must
        // stay last; a skin added after it would take the flag and change the expected sale row.
        AddData("B", 1,
                {SkinInfo{.skinId = "b_free", .rarity = SkinRarity::Uncommon, .price = 40, .unlockType = SkinUnlockType::Free},
                 Buy("b_myth", SkinRarity::Mythic, 2000), Buy("b_leg", SkinRarity::Legendary, 800),
                 Buy("b_leg2", SkinRarity::Legendary, 700), Buy("b_limited", SkinRarity::Common, 25)},
                "b_free")
            .skins.back()
            .isLimitedTime = true;
        manager = &MakeManager();
    }
    SkinShop& MakeShop() {
        auto& root = SceneObject::Create("SkinShop");
        // Kept inactive while the fields are bound, so the shop's start-up code runs at
        // SetActive(true) with every container, filter and text in place.
        root.SetActive(false);
        auto& s = root.AddComponent<SkinShop>();
        s.shopPanel = root;
        s.shopContainer = &SceneObject::Create("List", &root);
        s.featuredContainer = &SceneObject::Create("Featured", &root);
        s.saleContainer = &SceneObject::Create("SaleRow", &root);
        // One template serves all three rows, which lets Ids read each of them the same way.
        s.shopItemPrefab = s.featuredItemPrefab = s.saleItemPrefab = Templates::Find("Test/ShopTile");
        s.characterFilter = SceneObject::Create("CharacterFilter", &root).AddComponent<Dropdown>();
        s.rarityFilter = SceneObject::Create("RarityFilter", &root).AddComponent<Dropdown>();
        s.priceFilter = SceneObject::Create("PriceFilter", &root).AddComponent<Dropdown>();
        auto& toggle = SceneObject::Create("SaleOnly", &root).AddComponent<Toggle>();
        // Set off explicitly, because a toggle that starts on would cut the first list down to the
        // sale skins.
        toggle.SetIsOnWithoutNotify(false);
        s.saleOnlyToggle = toggle;
        s.saleTimeText = SceneObject::Create("SaleTime", &root).AddComponent<Text>();
        auto& confirm = SceneObject::Create("Confirm", &root);
        s.purchaseConfirmPanel = confirm;
        s.confirmPrice = SceneObject::Create("Price", &confirm).AddComponent<Text>();
        s.confirmSkinName = SceneObject::Create("Name", &confirm).AddComponent<Text>();
        root.SetActive(true);
        return s;
    }
    void TearDown() override {
        // The pinned clock is global state, so it is released here or later tests would run at
        // this test's time.
        Time::pinLocalNow(nullptr);
        SkinFixture::TearDown();
    }
    // The ids of tiles (live ones) under a container, in order.
    static std::vector<std::string> Ids(SceneObject& container) {
        // A refresh leaves the old tiles among the children until their destruction is carried
        // out, so they are skipped; counting them would list skins twice.
        std::vector<std::string> out;
        for (auto& child : container.children())
            if (!child->destroyRequested())
                if (auto* item = child->GetComponent<SkinShopItem>(); item && item->skinInfo())
                    out.push_back(item->skinInfo()->skinId);
        return out;
    }
    // Keeps the order of the given list, which for GetFilteredSkins is load order, before any
    // sorting by rarity.
    static std::vector<std::string> Ids(const std::vector<const SkinInfo*>& skins) {
        std::vector<std::string> out;
        for (auto* s : skins) out.push_back(s->skinId);
        return out;
    }
    // Returns the first tile with that id. ADD_FAILURE does not stop the test, so a missing id
    // still needs some tile to return, and the list must not be empty.
    SkinShopItem& Tile(SkinShop& shop, const std::string& id) {
        for (auto& item : shop.shopItems)
            if (item && item->skinInfo()->skinId == id) return *item;
        ADD_FAILURE() << "no tile " << id;
        return *shop.shopItems.front();
    }
    game::SkinManager* manager = nullptr;
};

// Rarity outranks price: "a_epic" at 15 comes before "a_gem" at 600. Within Legendary the dearer
// comes first, 900, 800, 700, and the two Rare skins at 300 stay in load order.
TEST_F(SkinShopTest, the_list_is_sorted_by_rarity_then_coin_price_keeping_load_order_for_ties) {
    SkinShop& shop = MakeShop();
    // "b_free" is the animal's default id but not a default skin, so it is for sale too.
    EXPECT_EQ(Ids(*shop.shopContainer),
              (std::vector<std::string>{"b_myth", "a_leg1", "b_leg", "b_leg2", "a_epic", "a_gem", "a_rare", "a_rare2",
                                        "b_free", "b_limited"}));
    // One entry for all animals, then one per animal in load order, so value 2 below selects "B".
    EXPECT_EQ(shop.characterFilter->options.size(), 3u);
    EXPECT_EQ(shop.characterFilter->options[1].text, "A");
    EXPECT_EQ(shop.priceFilter->options.size(), 7u);

    // setValue notifies the shop, which rebuilds the list at once; no RefreshShop is needed.
    shop.characterFilter->setValue(2);
    EXPECT_EQ(Ids(*shop.shopContainer), (std::vector<std::string>{"b_myth", "b_leg", "b_leg2", "b_free", "b_limited"}));
    // Option 0 means every rarity, so the options are the enum values shifted by one. The animal
    // filter still holds, which leaves "a_leg1" out.
    shop.rarityFilter->setValue(static_cast<int>(SkinRarity::Legendary) + 1);
    EXPECT_EQ(Ids(*shop.shopContainer), (std::vector<std::string>{"b_leg", "b_leg2"}));
    shop.characterFilter->setValue(0);
    shop.rarityFilter->setValue(0);
    shop.saleOnlyToggle->setIsOn(true);
    EXPECT_EQ(Ids(*shop.shopContainer), (std::vector<std::string>{"a_epic", "b_limited"}));
}

TEST_F(SkinShopTest, the_price_bands_keep_the_skins_of_their_prices) {
    SkinShop& shop = MakeShop();
    const std::vector<std::vector<std::string>> bands = {
        {},  // every skin
        {"b_free"},
        {"a_rare", "a_epic", "a_leg1", "a_rare2", "b_free", "b_myth", "b_leg", "b_leg2", "b_limited"},
        {"a_gem"},
        {"a_epic", "b_free", "b_limited"},
        {"a_rare", "a_rare2"},
        // A gem skin with a coin price above 500 is in both bands.
        {"a_leg1", "a_gem", "b_myth", "b_leg", "b_leg2"},
    };
    // Starts at 1 because entry 0 of bands is only a placeholder. The value is set without
    // notifying, since GetFilteredSkins reads the dropdown itself and no tiles are needed.
    for (int v = 1; v < 7; ++v) {
        shop.priceFilter->SetValueWithoutNotify(v);
        EXPECT_EQ(Ids(shop.GetFilteredSkins()), bands[static_cast<std::size_t>(v)]) << shop.priceFilter->options[v].text;
    }
}

TEST_F(SkinShopTest, featured_and_sale_rows_ignore_the_filters_and_the_featured_row_empties_when_all_are_owned) {
    SkinShop& shop = MakeShop();
    shop.characterFilter->setValue(1);
    shop.RefreshShop();
    // The filter is on "A", yet skins of "B" appear. The row holds three in load order, so
    // "b_leg2" is left out.
    EXPECT_EQ(Ids(*shop.featuredContainer), (std::vector<std::string>{"a_leg1", "b_myth", "b_leg"}));
    EXPECT_EQ(Ids(*shop.saleContainer), (std::vector<std::string>{"a_epic", "b_limited"}));
    prefs().SetInt(SkinInfo::Key::Unlocked(0, "a_leg1"), 1);
    // "b_leg2" has to be owned as well, or it could move into a place freed by the others.
    for (const char* id : {"b_myth", "b_leg", "b_leg2"}) prefs().SetInt(SkinInfo::Key::Unlocked(1, id), 1);
    shop.RefreshShop();
    EXPECT_TRUE(Ids(*shop.featuredContainer).empty());
    EXPECT_EQ(Ids(*shop.saleContainer).size(), 2u);
}

TEST_F(SkinShopTest, the_countdown_runs_to_local_midnight_in_two_digits) {
    const Time::LocalTime late{{2026, 12, 27}, 23, 59, 30};
    // Pinned before the shop is made, because the text is already filled when the shop opens:
    // 23:59:30 leaves 30 seconds.
    Time::pinLocalNow(&late);
    SkinShop& shop = MakeShop();
    EXPECT_EQ(shop.saleTimeText->text, "00:00:30");
    const Time::LocalTime morning{{2026, 12, 28}, 7, 5, 0};
    Time::pinLocalNow(&morning);
    // The text follows the clock on the next frame. From 07:05:00 to midnight is 16:55:00.
    Step();
    EXPECT_EQ(shop.saleTimeText->text, "16:55:00");
}

// A skin on sale shows 30% off and is sold for what it shows: the sale price is what the tile, the
// confirmation and the payment use.
TEST_F(SkinShopTest, a_skin_on_sale_is_sold_for_its_sale_price) {
    struct Case {
        int price, sale;
    };
    // Halves round to the even number: 25 * 0.7 = 17.5 gives 18, while 15 * 0.7 = 10.5 gives 10.
    for (const Case c : {Case{100, 70}, Case{25, 18}, Case{15, 10}})
        EXPECT_EQ(SkinShop::SalePrice(Buy("x", SkinRarity::Epic, c.price)), c.sale) << c.price;

    // One coin short of the sale price of 10, so the button must be disabled; the next step, with
    // exactly 10, must enable it.
    SetCoins(9);
    SkinShop& shop = MakeShop();
    SkinShopItem& epic = Tile(shop, "a_epic");
    EXPECT_TRUE(epic.salePanel->activeSelf());
    EXPECT_FALSE(epic.priceText->sceneObject().activeSelf());
    EXPECT_EQ(epic.originalPriceText->text, "15");
    EXPECT_EQ(epic.salePriceText->text, "10");
    EXPECT_EQ(epic.discountText->text, "30% OFF");
    EXPECT_FALSE(epic.buyButton->interactable());
    EXPECT_EQ(epic.buyButton->sceneObject().GetComponentInChildren<Text>()->text, "余额不足");

    SetCoins(10);
    shop.RefreshShop();
    // The refresh replaced the tiles, so the tile is looked up again instead of using epic.
    SkinShopItem& again = Tile(shop, "a_epic");
    EXPECT_TRUE(again.buyButton->interactable());
    // Pressing only opens the confirmation; coins are taken in OnConfirmPurchase.
    again.buyButton->Press();
    EXPECT_TRUE(shop.purchaseConfirmPanel->activeSelf());
    EXPECT_EQ(shop.confirmPrice->text, "10 金币");
    shop.OnConfirmPurchase();
    // 10 - 10 = 0; the full price of 15 could not have been paid from this balance.
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(manager->GetCharacterSkinData(0)->GetSkinById("a_epic")->IsUnlocked(0));
    EXPECT_FALSE(shop.purchaseConfirmPanel->activeSelf());
    // The purchase refreshes the list by itself, and an owned skin drops out of it.
    const auto listed = Ids(*shop.shopContainer);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "a_epic"), 0);
}

TEST_F(SkinShopTest, a_gem_skin_is_confirmed_in_gems_and_a_free_skin_costs_nothing) {
    // Enough gems and no coins: the coin price of 600 on "a_gem" must play no part.
    SetGems(50);
    SetCoins(0);
    SkinShop& shop = MakeShop();
    SkinShopItem& gem = Tile(shop, "a_gem");
    EXPECT_EQ(gem.priceText->text, "50");
    gem.OnBuyButtonClick();
    EXPECT_EQ(shop.confirmPrice->text, "50 宝石");
    shop.OnCancelPurchase();
    EXPECT_FALSE(shop.purchaseConfirmPanel->activeSelf());
    EXPECT_EQ(Gems(), 50);

    // The unlock type decides, not the price field: "b_free" carries a price of 40 but is shown
    // and confirmed at 0, so it can be had with no coins.
    SkinShopItem& free = Tile(shop, "b_free");
    EXPECT_EQ(free.priceText->text, "免费");
    EXPECT_EQ(free.buyButton->sceneObject().GetComponentInChildren<Text>()->text, "免费获取");
    EXPECT_TRUE(free.CanAffordSkin());
    free.OnBuyButtonClick();
    EXPECT_EQ(shop.confirmPrice->text, "0 金币");
    shop.OnConfirmPurchase();
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(manager->GetCharacterSkinData(1)->GetSkinById("b_free")->IsUnlocked(1));
    // Buying for a locked animal unlocked it and made it the current player.
    EXPECT_EQ(prefs().GetInt("PlayerState1"), 1);
    EXPECT_EQ(game::PlayerPrefsKey::CurrentPlayer(), 1);
}

TEST_F(SkinShopTest, a_clicked_tile_is_no_longer_new) {
    SkinShop& shop = MakeShop();
    SkinShopItem& tile = Tile(shop, "a_rare");
    // The seen mark is saved in the prefs under the skin id, with no animal index in the key.
    EXPECT_TRUE(tile.IsNewSkin());
    PointerEventData click;
    tile.OnPointerClick(click);
    EXPECT_FALSE(tile.IsNewSkin());
    EXPECT_EQ(prefs().GetInt("Skin_a_rare_IsSeen"), 1);
}

}  // namespace
