/*
 * Runs the skin selection panel on a real canvas with a tile template, a scrolling carousel,
 * filters and buttons, all built in code. ShowCharacterSkins opens the panel and fills the list;
 * filters, clicks and button presses then change the list, the selection and the details. The
 * carousel needs time to snap to a tile, so tests call Settle before they check what is centred or
 * selected by scrolling. Purchases and unlocks go through the manager, and the panel is expected
 * to follow them without being reopened.
 */
#include "Script/Skin/SkinFixture.h"
#include "Script/Skin/SkinItemUI.h"
#include "Script/Skin/SkinSelectUI.h"
#include "engine/render/Texture.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiRect.h"

using game::SkinCollection;
using game::SkinInfo;
using game::SkinItemUI;
using game::SkinRarity;
using game::SkinSelectUI;
using game::SkinUnlockType;
using namespace engine;

namespace {

// Animal 0 wears its default skin "base" of four; the panel sits on a canvas with a 600-wide carousel
// of 150-wide tiles.
class SkinPanelTest : public skins_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        // The template gives a tile its size, which the carousel needs for centring, and three of
        // its parts: the tag for new skins, the price text and the lock.
        Templates::Register("Test/SkinTile", [](SceneObject& root) {
            root.AddComponent<UiRect>().setSizeDelta({150, 200});
            auto& tile = root.AddComponent<SkinItemUI>();
            tile.newTag = &SceneObject::Create("New", &root);
            tile.priceText = SceneObject::Create("Price", &root).AddComponent<Text>();
            tile.lockIcon = SceneObject::Create("Lock", &root).AddComponent<Image>();
        });
        // The skins differ in rarity, collection and way of unlocking, so each filter can single
        // out a part of them. Only "g1" has a gem price beside its coin price.
        AddData("Zero", 0,
                {SkinInfo{.skinId = "base", .isDefault = true},
                 SkinInfo{.skinId = "r1", .rarity = SkinRarity::Rare, .price = 100, .unlockType = SkinUnlockType::Purchase,
                          .collection = SkinCollection::Seasonal},
                 SkinInfo{.skinId = "e1", .rarity = SkinRarity::Epic, .unlockType = SkinUnlockType::Event,
                          .collection = SkinCollection::Holiday},
                 SkinInfo{.skinId = "g1", .rarity = SkinRarity::Rare, .price = 900, .gemPrice = 30,
                          .unlockType = SkinUnlockType::Purchase, .collection = SkinCollection::Seasonal}},
                "base");
        manager = &MakeManager();
        gem = static_cast<Sprite*>(&Resources::Add("Test/Gem", std::make_unique<Sprite>()));

        auto& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        auto& holder = SceneObject::Create("SkinSelect", &canvas);
        // The holder stays inactive while the panel's fields are filled in, so that the panel
        // wakes with its references set when the holder is activated at the end.
        holder.SetActive(false);
        panel = &holder.AddComponent<SkinSelectUI>();
        auto& p = SceneObject::Create("SkinPanel", &holder);
        p.AddComponent<UiRect>().setSizeDelta({1000, 800});
        panel->skinPanel = p;
        auto& view = SceneObject::Create("SkinList", &p);
        view.AddComponent<UiRect>().setSizeDelta({600, 240});
        view.AddComponent<Image>();
        auto& scroll = view.AddComponent<ScrollRect>();
        scroll.vertical = false;
        // Free movement lets the outer tiles reach the middle. Centring the first 150-wide tile in
        // the 600-wide view leaves 225 of empty space beside it, which a clamped scroll would pull
        // back.
        scroll.movementType = ScrollRect::MovementType::Unrestricted;
        auto& content = SceneObject::Create("Content", &view);
        content.AddComponent<UiRect>().setSizeDelta({2000, 220});
        content.AddComponent<HorizontalLayoutGroup>().spacing = 10;
        scroll.content = content.GetComponent<UiRect>();
        panel->skinScrollRect = scroll;
        panel->skinContainer = content;
        panel->skinItemPrefab = Templates::Find("Test/SkinTile");
        panel->rarityFilter = SceneObject::Create("Rarity", &p).AddComponent<Dropdown>();
        panel->collectionFilter = SceneObject::Create("Collection", &p).AddComponent<Dropdown>();
        auto& toggle = SceneObject::Create("UnlockedOnly", &p).AddComponent<Toggle>();
        // The toggle is put to off without raising its event, so the list starts out showing
        // locked skins too.
        toggle.SetIsOnWithoutNotify(false);
        panel->unlockedOnlyToggle = toggle;
        panel->collectionProgress = SceneObject::Create("Progress", &p).AddComponent<Slider>();
        panel->collectionProgressText = SceneObject::Create("ProgressText", &p).AddComponent<Text>();
        panel->unlockedCountText = SceneObject::Create("Count", &p).AddComponent<Text>();
        panel->skinNameText = SceneObject::Create("SkinName", &p).AddComponent<Text>();
        panel->skinPriceText = SceneObject::Create("SkinPrice", &p).AddComponent<Text>();
        panel->skinPriceIcon = SceneObject::Create("SkinPriceIcon", &p).AddComponent<Image>();
        panel->gemSprite = gem;
        // The first entry spells out std::pair so that the bare braces after it can take its type.
        // Each field gets a button on an object of its own, which the panel can show or hide
        // separately.
        for (auto [field, name] : {std::pair{&panel->selectButton, "Select"}, {&panel->purchaseButton, "Purchase"},
                                   {&panel->unlockButton, "Unlock"}, {&panel->previewButton, "Preview"},
                                   {&panel->backButton, "Back"}})
            *field = SceneObject::Create(name, &p).AddComponent<Button>();
        // The inner panel starts hidden, so a test can tell whether ShowCharacterSkins opened it.
        p.SetActive(false);
        holder.SetActive(true);
    }
    // Reads the filtered skins, not the tiles, so the result is current as soon as a filter
    // changes.
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        for (auto* s : panel->currentFilteredSkins) out.push_back(s->skinId);
        return out;
    }
    // Lets the carousel glide to where it snaps.
    void Settle() { Step(90); }
    // Needs a selected skin, so it may be called only after the panel has shown a character with
    // skins.
    const std::string& Selected() const { return panel->selectedSkin->skinId; }

    game::SkinManager* manager = nullptr;
    SkinSelectUI* panel = nullptr;
    Sprite* gem = nullptr;
};

TEST_F(SkinPanelTest, the_filters_keep_their_rarity_collection_and_ownership) {
    panel->ShowCharacterSkins(0);
    EXPECT_TRUE(panel->skinPanel->activeSelf());
    // Six rarities follow the entry for no restriction at index 0. That is why the tests add 1 to
    // an enum value to get its option.
    EXPECT_EQ(panel->rarityFilter->options.size(), 7u);
    EXPECT_EQ(panel->rarityFilter->options[0].text, "全部稀有度");
    EXPECT_EQ(panel->collectionFilter->options[7].text, "社区");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"base", "r1", "e1", "g1"}));
    panel->rarityFilter->setValue(static_cast<int>(SkinRarity::Rare) + 1);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"r1", "g1"}));
    // The filters apply together: "r1" and "g1" are rare but seasonal, and the holiday skin "e1"
    // is epic, so nothing passes both.
    panel->collectionFilter->setValue(static_cast<int>(SkinCollection::Holiday) + 1);
    EXPECT_TRUE(Listed().empty());
    // Lifting the rarity filter leaves the collection filter in force, which lets "e1" through.
    panel->rarityFilter->setValue(0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"e1"}));
    panel->collectionFilter->setValue(0);
    panel->unlockedOnlyToggle->setIsOn(true);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"base"}));
    // The tiles are counted after a step, so that those of the previous list have had time to go.
    Step();
    EXPECT_EQ(panel->skinItems.size(), 1u);
}

TEST_F(SkinPanelTest, filtering_out_the_worn_skin_centres_and_selects_the_first_listed_skin) {
    panel->ShowCharacterSkins(0);
    Settle();
    EXPECT_EQ(Selected(), "base");
    // This removes the worn skin "base" from the list, so the selection cannot stay on it and
    // moves to "r1", now at index 0.
    panel->rarityFilter->setValue(static_cast<int>(SkinRarity::Rare) + 1);
    Settle();
    EXPECT_EQ(Selected(), "r1");
    EXPECT_EQ(panel->centerSnap->GetCurrentCenterIndex(), 0);
    EXPECT_TRUE(panel->skinItems[0]->isSelected);
    // "r1" has no gem price, so its 100 coins are shown. As a skin for purchase it offers the
    // purchase button in place of the unlock button.
    EXPECT_EQ(panel->skinPriceText->text, "100");
    EXPECT_TRUE(panel->purchaseButton->sceneObject().activeSelf());
    EXPECT_FALSE(panel->unlockButton->sceneObject().activeSelf());
}

TEST_F(SkinPanelTest, with_nothing_unlocked_the_owned_filter_lists_nothing_and_the_details_stay) {
    panel->ShowCharacterSkins(0);
    panel->SelectSkin(*manager->GetCharacterSkinData(0)->GetSkinById("e1"));
    // The stored 0 locks even the default skin. It is written before the toggle changes, because
    // that is when the filter looks at ownership.
    prefs().SetInt(SkinInfo::Key::Unlocked(0, "base"), 0);
    panel->unlockedOnlyToggle->setIsOn(true);
    Settle();
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(panel->skinItems.empty());
    // An empty list offers nothing new to select, so "e1" stays selected. Its details show how an
    // event skin is obtained instead of a price.
    EXPECT_EQ(Selected(), "e1");
    EXPECT_EQ(panel->skinPriceText->text, "活动获得");
}

TEST_F(SkinPanelTest, progress_and_price_follow_the_unlocked_skins) {
    panel->ShowCharacterSkins(0);
    // The default skin counts as unlocked, which makes one of four, or 25%.
    EXPECT_EQ(panel->collectionProgressText->text, "25%");
    EXPECT_EQ(panel->unlockedCountText->text, "1/4");
    EXPECT_FLOAT_EQ(panel->collectionProgress->value(), 0.25f);
    EXPECT_EQ(panel->skinPriceText->text, "已拥有");
    // An owned skin shows a text in place of its price, so no currency icon belongs beside it.
    EXPECT_FALSE(panel->skinPriceIcon->sceneObject().activeSelf());
    panel->SelectSkin(*manager->GetCharacterSkinData(0)->GetSkinById("g1"));
    // With 900 coins and 30 gems on offer the panel shows the gem price, and the icon has to match
    // that currency.
    EXPECT_EQ(panel->skinPriceText->text, "30");
    EXPECT_EQ(panel->skinPriceIcon->sprite(), gem);
    // The event skin unlocks with one press of the unlock button.
    panel->SelectSkin(*manager->GetCharacterSkinData(0)->GetSkinById("e1"));
    ASSERT_TRUE(panel->unlockButton->sceneObject().activeSelf());
    panel->unlockButton->Press();
    // The counters move on within the press itself, with no step and no second call to
    // ShowCharacterSkins.
    EXPECT_EQ(panel->unlockedCountText->text, "2/4");
    EXPECT_EQ(panel->collectionProgressText->text, "50%");
}

TEST_F(SkinPanelTest, the_new_tag_shows_while_an_unlocked_skin_was_not_clicked) {
    panel->ShowCharacterSkins(0);
    // Finds the tile afresh on each call, because a rebuilt list has new tiles and an older
    // reference would dangle. Empty entries are skipped, and an id that is not listed throws.
    auto tileOf = [this](const char* id) -> SkinItemUI& {
        for (auto& item : panel->skinItems)
            if (item && item->skinInfo()->skinId == id) return *item;
        throw std::runtime_error(id);
    };
    EXPECT_TRUE(tileOf("base").newTag->activeSelf());
    EXPECT_FALSE(tileOf("e1").newTag->activeSelf());
    PointerEventData click;
    tileOf("e1").OnPointerClick(click);
    // Clicking a locked skin must not use up its tag. The key is still unset, so the default of 1
    // is returned, and the tag can appear once the skin is unlocked.
    EXPECT_EQ(prefs().GetInt("Character_0_Skin_e1_IsNew", 1), 1);
    ASSERT_TRUE(manager->UnlockSkin(0, "e1"));
    EXPECT_TRUE(tileOf("e1").newTag->activeSelf());
    tileOf("e1").OnPointerClick(click);
    EXPECT_FALSE(tileOf("e1").newTag->activeSelf());
    // The rebuilt tile has no tag either, so the click was remembered outside the tile.
    panel->RefreshSkinList();
    EXPECT_FALSE(tileOf("e1").newTag->activeSelf());
}

// After a purchase the list is rebuilt, the bought skin is worn and stays in the centre.
TEST_F(SkinPanelTest, a_skin_bought_from_the_panel_is_worn_and_stays_centred) {
    // The balance is exactly the price of "r1", so the purchase leaves 0. The character is
    // unlocked beforehand to keep its own unlocking out of this test.
    SetCoins(100);
    prefs().SetInt("PlayerState0", 1);
    panel->ShowCharacterSkins(0);
    Settle();
    panel->OnItemClicked(*manager->GetCharacterSkinData(0)->GetSkinById("r1"));
    // The click sets the carousel moving; the purchase waits until it has come to rest on "r1", so
    // the right skin is bought.
    Settle();
    ASSERT_EQ(Selected(), "r1");
    ASSERT_TRUE(panel->purchaseButton->sceneObject().activeSelf());
    panel->purchaseButton->Press();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(manager->GetCurrentSkin(0)->skinId, "r1");
    Settle();
    // In the unfiltered list "base" has index 0 and "r1" index 1, so the rebuild must not throw
    // the carousel back to the start.
    EXPECT_EQ(panel->centerSnap->GetCurrentCenterIndex(), 1);
    EXPECT_EQ(Selected(), "r1");
    EXPECT_EQ(panel->skinPriceText->text, "已拥有");
    // The skin is now both owned and worn, which leaves nothing to buy and nothing to select.
    EXPECT_FALSE(panel->purchaseButton->sceneObject().activeSelf());
    EXPECT_FALSE(panel->selectButton->sceneObject().activeSelf());
}

TEST_F(SkinPanelTest, an_animal_without_skin_data_opens_nothing) {
    // The fixture adds data for character 0 alone. The panel reports the failure and stays hidden,
    // so the player never sees an empty one.
    panel->ShowCharacterSkins(3);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "找不到角色 3 的皮肤数据"));
    EXPECT_FALSE(panel->skinPanel->activeSelf());
}

}  // namespace
