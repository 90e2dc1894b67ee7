/*
 * Drives the skin manager through its rules for unlocking, buying and selecting, and compares
 * three outcomes: the return value, the preferences and the events. The fixture adds character 1's
 * skins, makes the manager and records its unlock and select events in two lists. A purchase
 * touches money, skin, character and current player together, so one test makes the database
 * refuse the write and checks that none of it remains. The last test replaces the manager for each
 * case, because saved keys are checked when it is made.
 */
#include <sqlite3.h>

#include <functional>

#include "Script/Skin/SkinFixture.h"

using game::SkinInfo;
using game::SkinManager;
using game::SkinRarity;
using game::SkinUnlockType;

namespace {

// Character 1 (locked, its default skin worn) with a coin skin, a gem skin with a coin price too, and
// skins of the other unlock types.
class SkinManagerTest : public skins_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        // The data must be there before the manager is made. The white rarityColor of "coins"
        // differs from the manager's rare colour, so a test can see it being replaced.
        AddData("One", 1,
                {SkinInfo{.skinId = "base", .isDefault = true},
                 SkinInfo{.skinId = "coins", .rarity = SkinRarity::Rare, .rarityColor = {1, 1, 1, 1}, .price = 300,
                          .unlockType = SkinUnlockType::Purchase},
                 SkinInfo{.skinId = "gems", .rarity = SkinRarity::Epic, .price = 600, .gemPrice = 50,
                          .unlockType = SkinUnlockType::Purchase},
                 SkinInfo{.skinId = "level", .unlockType = SkinUnlockType::Level, .requiredLevel = 10},
                 SkinInfo{.skinId = "feat", .unlockType = SkinUnlockType::Achievement, .requiredAchievement = "Dive"},
                 SkinInfo{.skinId = "event", .unlockType = SkinUnlockType::Event}},
                "base");
        manager = &MakeManager();
        // The index and the id are joined into one string, so unlocking "coins" of character 1 is
        // recorded as "1coins". The lists show the order and the number of events as well.
        manager->OnSkinUnlocked.AddListener([this](int i, const SkinInfo& s) { unlocked.push_back(std::to_string(i) + s.skinId); });
        manager->OnSkinSelected.AddListener([this](int i, const SkinInfo& s) { selected.push_back(std::to_string(i) + s.skinId); });
    }
    // Goes through the current manager and dereferences both lookups, so the id must be one of
    // character 1's skins and the manager must be alive.
    const SkinInfo& skin(const char* id) { return *manager->GetCharacterSkinData(1)->GetSkinById(id); }

    SkinManager* manager = nullptr;
    std::vector<std::string> unlocked, selected;
};

TEST_F(SkinManagerTest, each_unlock_type_has_its_rule) {
    auto withType = [](SkinUnlockType type) { return SkinInfo{.skinId = "t", .unlockType = type}; };
    EXPECT_TRUE(manager->CanUnlockSkin(withType(SkinUnlockType::Free)));
    EXPECT_TRUE(manager->CanUnlockSkin(withType(SkinUnlockType::Event)));
    EXPECT_TRUE(manager->CanUnlockSkin(withType(SkinUnlockType::Premium)));
    EXPECT_TRUE(manager->CanUnlockSkin(withType(SkinUnlockType::LimitedTime)));
    // The value 9 is no named unlock type. An unknown type is refused, not treated as free.
    EXPECT_FALSE(manager->CanUnlockSkin(withType(static_cast<SkinUnlockType>(9))));

    struct Case {
        const char* skin;
        int coins, gems, level;
        bool achieved;
        bool can;
    };
    // For a purchasable skin one sufficient balance is enough. "gems" costs 600 coins or 50 gems,
    // so 599 and 49 fail together, while either 600 coins or 50 gems alone will do. The level rule
    // includes its limit: 9 fails and 10 passes.
    const Case cases[] = {
        // A coin skin has a gem price of 0, which any gem balance covers.
        {"coins", 0, 0, 1, false, true},
        {"gems", 599, 49, 1, false, false},
        {"gems", 600, 0, 1, false, true},
        {"gems", 0, 50, 1, false, true},
        {"level", 0, 0, 9, false, false},
        {"level", 0, 0, 10, false, true},
        {"feat", 0, 0, 1, false, false},
        {"feat", 0, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        // Balances, level and achievement are set anew in each round, so no case depends on what
        // the one before it left.
        SetCoins(c.coins);
        SetGems(c.gems);
        game::PlayerPrefsKey::SetPlayerLevel(c.level);
        // The key is "Achievement_" followed by the skin's requiredAchievement, here "Dive".
        prefs().SetInt("Achievement_Dive", c.achieved ? 1 : 0);
        EXPECT_EQ(manager->CanUnlockSkin(skin(c.skin)), c.can) << c.skin << " coins " << c.coins << " gems " << c.gems;
    }
}

TEST_F(SkinManagerTest, a_purchase_pays_in_the_skins_currency_and_only_with_enough_of_it) {
    // With the character already unlocked, the purchases below do not also unlock it; that path
    // has its own test.
    prefs().SetInt("PlayerState1", 1);
    struct Case {
        const char* skin;
        bool useGems;
        int coins, gems;
        bool bought;
        int coinsAfter, gemsAfter;
    };
    const Case cases[] = {
        {"coins", false, 299, 0, false, 299, 0},
        {"coins", false, 300, 0, true, 0, 0},
        {"gems", true, 5000, 49, false, 5000, 49},
        // Gems pay even when the coins would suffice; the coin price is then ignored.
        {"gems", true, 5000, 50, true, 5000, 0},
    };
    for (const Case& c : cases) {
        // Removing the key locks the skin again, so that a case never meets a skin bought in an
        // earlier round.
        prefs().DeleteKey(SkinInfo::Key::Unlocked(1, c.skin));
        SetCoins(c.coins);
        SetGems(c.gems);
        EXPECT_EQ(manager->PurchaseSkin(1, c.skin, c.useGems), c.bought) << c.skin << " " << c.coins << "/" << c.gems;
        EXPECT_EQ(Coins(), c.coinsAfter) << c.skin;
        EXPECT_EQ(Gems(), c.gemsAfter) << c.skin;
        EXPECT_EQ(skin(c.skin).IsUnlocked(1), c.bought) << c.skin;
        // A purchase also puts the skin on, without a separate call to SelectSkin.
        if (c.bought) EXPECT_EQ(manager->GetCurrentSkin(1)->skinId, c.skin);
    }
    // Bought skins are not bought again.
    SetCoins(1000);
    // The 1000 coins would cover the price of 300, so money is not the reason for these refusals:
    // the skin is owned, the skin is unknown, or the character has no skin data.
    EXPECT_FALSE(manager->PurchaseSkin(1, "coins", false));
    EXPECT_FALSE(manager->PurchaseSkin(1, "nothing", false));
    EXPECT_FALSE(manager->PurchaseSkin(7, "coins", false));
    EXPECT_EQ(Coins(), 1000);
}

TEST_F(SkinManagerTest, buying_a_skin_of_a_locked_character_unlocks_it_and_makes_it_current) {
    SetCoins(300);
    ASSERT_TRUE(manager->PurchaseSkin(1, "coins", false));
    EXPECT_EQ(prefs().GetInt("PlayerState1"), 1);
    // The counter reads as 1 while it is unset, so the first unlocked character brings it to 2. It
    // must stay at 2 after the second purchase below.
    EXPECT_EQ(prefs().GetInt("UnlockCharacter", 1), 2);
    EXPECT_EQ(prefs().GetInt("CurrentPlayer"), 1);
    EXPECT_EQ(prefs().GetString("Character_1_CurrentSkin"), "coins");
    // The purchase has saved by the time it returns, so nothing is left waiting for a later save.
    EXPECT_FALSE(prefs().dirty());
    EXPECT_EQ(unlocked, (std::vector<std::string>{"1coins"}));
    EXPECT_EQ(selected, (std::vector<std::string>{"1coins"}));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "AutoUnlockCharacter: 1"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "自动解锁角色: 1（通过皮肤购买）"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "自动选择角色 1 和皮肤 coins，CurrentPlayer已设置为: 1"));

    // A second purchase for the now unlocked character counts no second unlock.
    SetGems(50);
    ASSERT_TRUE(manager->PurchaseSkin(1, "gems", true));
    EXPECT_EQ(prefs().GetInt("UnlockCharacter", 1), 2);
}

// The store refuses to write the purchase: neither the money nor the skin nor the character changes,
// in memory or on disk, and the next save writes nothing of it.
TEST_F(SkinManagerTest, a_purchase_whose_save_fails_takes_no_money_and_unlocks_nothing) {
    SetCoins(500);
    // The 500 coins must be on disk before the trigger exists, so that the restart at the end has
    // a known balance to read.
    ASSERT_TRUE(prefs().Save());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(prefs().file().c_str(), &db), SQLITE_OK);
    // A second connection to the same file adds a trigger that aborts the insertion of keys
    // beginning with "Character_". The key for the unlocked skin is such a key, so the purchase
    // cannot be written.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key LIKE 'Character_%' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    int coinEvents = 0;
    // The listener is tied to the manager, and the counter it captures is a local of this test.
    game::PlayerPrefsKey::OnCoinChanged.AddListener(engine::Ref<SkinManager>(manager), [&] { ++coinEvents; });

    EXPECT_FALSE(manager->PurchaseSkin(1, "coins", false));
    EXPECT_EQ(Coins(), 500);
    EXPECT_FALSE(skin("coins").IsUnlocked(1));
    EXPECT_FALSE(prefs().HasKey("PlayerState1"));
    EXPECT_FALSE(prefs().HasKey("CurrentPlayer"));
    EXPECT_TRUE(unlocked.empty());
    // The balance goes from 500 to 200 and back to 500, and listeners hear of both changes, so a
    // coin display ends on the right number.
    EXPECT_EQ(coinEvents, 2);  // paid, then given back
    EXPECT_TRUE(LoggedContaining("The purchase of skin \"coins\" of character 1 was not saved, so it is undone"));

    // With the trigger gone a save can succeed again. If the undo had left anything in memory,
    // this save would write it and the checks after the restart would find it.
    sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_TRUE(prefs().Save());
    Restart();
    // From here on only preferences are read, since the manager pointer belongs to the engine
    // before the restart.
    EXPECT_EQ(Coins(), 500);
    EXPECT_FALSE(prefs().HasKey("Character_1_Skin_coins_Unlocked"));
    EXPECT_FALSE(prefs().HasKey("PlayerState1"));
}

TEST_F(SkinManagerTest, a_locked_skin_cannot_be_selected_and_an_unlocked_one_not_unlocked_again) {
    EXPECT_FALSE(manager->SelectSkin(1, "coins"));
    // A refused selection must not write the key either, or the locked skin would be stored as the
    // chosen one.
    EXPECT_FALSE(prefs().HasKey("Character_1_CurrentSkin"));
    EXPECT_TRUE(manager->SelectSkin(1, "base"));
    EXPECT_EQ(selected, (std::vector<std::string>{"1base"}));
    // The default skin already counts as unlocked without a stored key, so this returns false and
    // raises no event.
    EXPECT_FALSE(manager->UnlockSkin(1, "base"));
    // A level skin below its level stays locked.
    EXPECT_FALSE(manager->UnlockSkin(1, "level"));
    EXPECT_TRUE(unlocked.empty());
    EXPECT_TRUE(manager->UnlockSkin(1, "event"));
    EXPECT_EQ(unlocked, (std::vector<std::string>{"1event"}));
    // Unlocking makes the skin current as well, replacing "base", which was selected above.
    EXPECT_EQ(manager->GetCurrentSkin(1)->skinId, "event");
    // The two spaces in the message enclose the skin's name, which is empty because the fixture
    // sets only ids.
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "已解锁皮肤:  (角色: 1)"));
}

TEST_F(SkinManagerTest, skins_take_the_colour_of_their_rarity_and_a_second_manager_goes) {
    EXPECT_EQ(skin("coins").rarityColor, manager->rareColor);
    EXPECT_EQ(skin("gems").rarityColor, (engine::Color{0.749f, 0.353f, 0.949f, 1}));
    // Values outside the enums get the common colour, the common name and the text for unknown, so
    // a bad number still yields something to show.
    EXPECT_EQ(manager->GetRarityColor(static_cast<SkinRarity>(42)), manager->commonColor);
    EXPECT_EQ(SkinManager::GetRarityName(static_cast<SkinRarity>(42)), "Common");
    EXPECT_EQ(SkinManager::GetUnlockTypeDescription(static_cast<SkinUnlockType>(42)), "未知");
    MakeManager();
    // The check waits one step so that the surplus manager has gone. The first one stays the
    // instance, and pointers to it remain valid.
    Step();
    EXPECT_EQ(SkinManager::Instance(), manager);
    EXPECT_EQ(engine::FindObjectsOfType<SkinManager>().size(), 1u);
}

}  // namespace

namespace {

TEST_F(SkinManagerTest, saved_skin_keys_that_mean_nothing_fall_back_to_the_default_with_an_error) {
    struct Case {
        std::function<void(engine::PreferenceStore&)> write;
        const char* error;
    };
    // Two cases spoil the chosen skin, by a wrong type and by a locked id. The other two spoil the
    // unlock key, by text and by a number other than 0 or 1. The default skin is worn and "coins"
    // is locked in each of them.
    const Case cases[] = {
        {[](auto& p) { p.SetInt("Character_1_CurrentSkin", 5); },
         "Saved skin key \"Character_1_CurrentSkin\" holds no skin id; the character wears \"base\""},
        {[](auto& p) { p.SetString("Character_1_CurrentSkin", "coins"); },
         "Saved skin key \"Character_1_CurrentSkin\" names \"coins\", which is no unlocked skin of the character; "
         "the character wears \"base\""},
        {[](auto& p) { p.SetString("Character_1_Skin_coins_Unlocked", "yes"); },
         "Saved skin key \"Character_1_Skin_coins_Unlocked\" holds no number instead of 0 or 1; the skin counts as locked"},
        {[](auto& p) { p.SetInt("Character_1_Skin_coins_Unlocked", 3); },
         "Saved skin key \"Character_1_Skin_coins_Unlocked\" holds 3 instead of 0 or 1; the skin counts as locked"},
    };
    for (const Case& c : cases) {
        // Clearing the store first leaves the bad key of this round as the only saved one.
        prefs().DeleteAll();
        c.write(prefs());
        // The old manager has to be gone before the next is made, as a second one beside it would
        // be the one to go. The new manager carries none of the fixture's listeners.
        engine::DestroyImmediate(manager->sceneObject());
        manager = &MakeManager();
        EXPECT_TRUE(Logged(engine::LogLevel::Error, c.error)) << c.error;
        EXPECT_EQ(manager->GetCurrentSkin(1)->skinId, "base");
        EXPECT_FALSE(skin("coins").IsUnlocked(1));
    }
}

}  // namespace
