/*
 * Drives the start menu through the whole running program, frame by frame, and checks what the
 * player sees, what the preference store holds and what is logged. Tests act on the live
 * StartSceneUI as its buttons and fields would, then read back widgets, coins, map states or the
 * active scene. Settings are tested across a restart, which makes the preference store the only
 * way for a value to get from one menu to the next. Feedback goes to an HTTP server inside the
 * test, so those tests wait in real time instead of counting frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Script/PlayerPrefsKey.h"
#include "Script/UI/SelectMapItem.h"
#include "content/scenes/HerdScene.h"
#include "Script/UI/ShopUI.h"
#include "Script/UI/StartSceneUI.h"
#include "content/Content.h"
#include "e2e/GameFlowFixture.h"
#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scenes.h"
#include "engine/util/PreferenceStore.h"
#include "packages/loc/Localization.h"
#include "support/FakeHttpServer.h"

using game::PlayerPrefsKey;
using game::SelectMapItem;
using game::StartSceneUI;

namespace {

// Helpers shared by the menu tests. Each test opens the menu itself, because some have to prepare
// the store, the log or the app configuration first.
class StartMenu : public e2e::GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        // App's state is static and would carry over from the test before; the rate button test
        // counts opened pages and expects exactly one.
        engine::App::ResetForTests();
    }
    void openMenu() {
        rt().scenes().Load("StartScene");
        // The menu is used only after two frames have run on the loaded scene; the check below
        // then confirms that it has registered itself as StartSceneUI::main.
        Step(2);
        ASSERT_TRUE(StartSceneUI::main);
    }
    // Looked up afresh on each call, since a restart or scene load replaces the menu. Don't keep
    // the reference across restartProgram().
    StartSceneUI& ui() { return *StartSceneUI::main; }
    SelectMapItem& tile(int mapId) {
        // Tiles are found by the name of their instantiated copy, so map 2 is "Map2(Clone)".
        auto* obj = engine::FindObject("StartCanvas/SelectScenePanel/MapParent/Map" + std::to_string(mapId) + "(Clone)");
        if (!obj) {
            // Closed panels hide their tiles from the active-object lookup.
            for (const auto& child : ui().MapParentTrans->children())
                if (child->name() == "Map" + std::to_string(mapId) + "(Clone)") obj = child.get();
        }
        EXPECT_NE(obj, nullptr);
        return *obj->GetComponent<SelectMapItem>();
    }
    void restartProgram() {
        // Saving comes first: the tests expect the next run to find these values in the store.
        ASSERT_TRUE(rt().prefs().Save());
        Restart();
        // Content is registered again before any scene is loaded by name in the restarted runtime.
        content::RegisterAll();
        // A static flag, set back by hand so that a value left by the earlier menu can't decide
        // which panel the next one shows.
        PlayerPrefsKey::IsShowStartMainPanel = false;
    }
    // Runs frames, letting real time pass, until `done` or `seconds`.
    bool PlayReal(const std::function<bool()>& done, double seconds = 10) {
        // The limit is wall-clock time, because a network answer doesn't arrive after a fixed
        // number of frames. The steady clock keeps the limit unaffected by changes to the system
        // time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            Step();
            // A short pause per frame lets the server and the request make progress instead of
            // spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more after the deadline, so a condition met by the very last frame still
        // counts.
        return done();
    }
};

// First launch shows the title; every setting the player changes is there again after a restart.
TEST_F(StartMenu, every_setting_is_restored_after_a_restart) {
    openMenu();
    EXPECT_TRUE(ui().m_StartPanel->activeSelf());
    EXPECT_FALSE(ui().m_MainPanel->activeSelf());
    // Each value differs from the default that the next test shows (empty name, 1, 1, quality 1,
    // language 0), so finding it again proves that it was restored. Music and sound also differ
    // from each other, which would reveal swapped keys.
    ui().m_userNameInput->setText("Fox 狐");
    ui().musicSlider->setValue(0.3f);
    ui().soundSlider->setValue(0.6f);
    ui().qualitySlider->setValue(2);
    ui().LanguageDropdown->setValue(1);
    EXPECT_EQ(loc::Localization::CurrentLanguage(), "Chinese");

    restartProgram();
    openMenu();
    EXPECT_EQ(ui().m_userNameInput->text(), "Fox 狐");
    EXPECT_FLOAT_EQ(ui().musicSlider->value(), 0.3f);
    EXPECT_FLOAT_EQ(ui().soundSlider->value(), 0.6f);
    EXPECT_FLOAT_EQ(ui().qualitySlider->value(), 2);
    EXPECT_EQ(ui().LanguageDropdown->value(), 1);
    EXPECT_EQ(loc::Localization::CurrentLanguage(), "Chinese");
    EXPECT_EQ(PlayerPrefsKey::GameQuality(), 2);
    // A valid value that was refused on loading would show up here as an error line.
    for (auto& line : logLines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// A saved setting that is out of range or malformed is replaced by its default with an error that
// names it; the other settings keep their values.
TEST_F(StartMenu, bad_saved_settings_fall_back_to_their_defaults_with_a_logged_error) {
    // One bad value: `save` writes it to the store, `check` looks at the reopened menu, and
    // `logged` is a part of the error text that must appear.
    struct Case {
        const char* name;
        std::function<void(engine::PreferenceStore&)> save;
        std::function<void(StartSceneUI&)> check;
        const char* logged;
    };
    // Both sides of a range are tried where it matters: quality 5 and -1 both end at 1. Music and
    // sound fall back to 1 as well, so 1.5 is not distinguishable from clamping there, but -0.2
    // is: clamping would give 0.
    const Case cases[] = {
        {"name with a control character", [](auto& p) { p.SetString("UserName", "bad\x01name"); },
         [](StartSceneUI& u) { EXPECT_EQ(u.m_userNameInput->text(), ""); }, "saved UserName"},
        {"name not UTF-8", [](auto& p) { p.SetString("UserName", "\xff\xfe"); },
         [](StartSceneUI& u) { EXPECT_EQ(u.m_userNameInput->text(), ""); }, "saved UserName"},
        {"name too long", [](auto& p) { p.SetString("UserName", std::string(21, 'a')); },
         [](StartSceneUI& u) { EXPECT_EQ(u.m_userNameInput->text(), ""); }, "saved UserName"},
        {"music above 1", [](auto& p) { p.SetFloat("MusicValue", 1.5f); },
         [](StartSceneUI& u) {
             EXPECT_FLOAT_EQ(u.musicSlider->value(), 1);
             // Shown as the default; the store keeps what it holds until the player sets a new value.
             EXPECT_FLOAT_EQ(engine::Runtime::Current().prefs().GetFloat("MusicValue", 0), 1.5f);
         },
         "saved MusicValue"},
        {"sound below 0", [](auto& p) { p.SetFloat("SoundValue", -0.2f); },
         [](StartSceneUI& u) { EXPECT_FLOAT_EQ(u.soundSlider->value(), 1); }, "saved SoundValue"},
        {"quality 5", [](auto& p) { p.SetInt("Game_Quality", 5); },
         [](StartSceneUI& u) { EXPECT_FLOAT_EQ(u.qualitySlider->value(), 1); }, "saved Game_Quality 5"},
        {"quality -1", [](auto& p) { p.SetInt("Game_Quality", -1); },
         [](StartSceneUI& u) { EXPECT_FLOAT_EQ(u.qualitySlider->value(), 1); }, "saved Game_Quality -1"},
        {"unknown language", [](auto& p) { p.SetString("Loc_CurrentLanguage", "Klingon"); },
         [](StartSceneUI& u) { EXPECT_EQ(u.LanguageDropdown->value(), 0); }, "saved language 'Klingon'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty store, so the bad value of the case before can't cause a
        // second error. "Kept" is written before the bad value, so the name cases overwrite it and
        // the others leave it alone.
        rt().prefs().DeleteAll();
        rt().prefs().SetString("UserName", "Kept");
        c.save(rt().prefs());
        restartProgram();
        // Cleared after the restart and before the menu opens, so a match can't come from an
        // earlier case.
        logLines.clear();
        openMenu();
        c.check(ui());
        bool found = false;
        for (auto& line : logLines)
            if (line.level == engine::LogLevel::Error && line.text.find(c.logged) != std::string::npos) found = true;
        EXPECT_TRUE(found) << c.logged;
        // Compared as std::string because `logged` is a char pointer, and == on pointers would
        // compare addresses. The name cases are left out: their name has just become empty.
        if (std::string(c.logged) != "saved UserName") EXPECT_EQ(ui().m_userNameInput->text(), "Kept");
    }
}

TEST_F(StartMenu, a_language_option_outside_the_list_selects_the_first_language) {
    openMenu();
    // Chinese is chosen first, so that the return to English is a visible change and not the
    // starting state. The same is done before option 7.
    ui().DropdownValueChanged(1);
    ui().DropdownValueChanged(-1);
    EXPECT_EQ(loc::Localization::CurrentLanguage(), "English");
    EXPECT_EQ(ui().LanguageDropdown->value(), 0);
    ui().DropdownValueChanged(1);
    ui().DropdownValueChanged(7);
    EXPECT_EQ(loc::Localization::CurrentLanguage(), "English");
    EXPECT_TRUE(LoggedContaining("language option 7 has no language"));
}

// The feedback form sends the exact JSON record to the endpoint; quotes and backslashes are escaped
// (the form drops line breaks; FeedbackData's own test covers them).
TEST_F(StartMenu, feedback_posts_the_exact_json_record_to_the_endpoint) {
    testing_support::FakeHttpServer server;
    openMenu();
    // The address is a member of the menu, so it can be set only once the menu exists.
    ui().url = server.url("/feedback");
    ui().ShowFeedbackPanel();
    EXPECT_FALSE(ui().FeedbackBtn->interactable()) << "nothing to send yet";
    ui().FeedbackIput->setText("He said \"hi\"\\ then 走了");
    EXPECT_TRUE(ui().FeedbackBtn->interactable());
    ui().SendFeedback();
    // The panel closes on sending, without waiting for the answer.
    EXPECT_FALSE(ui().m_FeedbackPanel->activeSelf());
    // Both conditions are needed: the server has the request before the menu has handled the
    // reply, and the log line is checked below.
    ASSERT_TRUE(PlayReal([&] { return !server.received().empty() && LoggedContaining("Response: "); }));
    const auto got = server.received().front();
    // Each quote in the text arrives as \" and the single backslash as \\, while the Chinese
    // characters go through as they are.
    EXPECT_EQ(got.body,
              "{\"app_id\":\"OrvendaleAnimal Gamecom.example.animalgame\",\"user_id\":\"Headless PC\","
              "\"content\":\"He said \\\"hi\\\"\\\\ then 走了\"}");
    EXPECT_EQ(got.headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(got.headers.find("accept")->second, "application/json");
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Response: {\"ok\":true}"));
}

// A failed post is logged as an error with the reason and dropped; the menu goes on.
TEST_F(StartMenu, a_failed_feedback_post_is_logged_and_the_menu_goes_on) {
    testing_support::FakeHttpServer server;
    openMenu();
    // Three different ways to fail: the server answers with status 500, nothing listens on the
    // port, and the address has a scheme other than HTTP.
    for (const std::string& url : {server.url("/status/500"),
                                   "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/feedback",
                                   std::string("ftp://127.0.0.1/feedback")}) {
        SCOPED_TRACE(url);
        // Without this, the "Error: " line of the previous round would end the wait below at once.
        logLines.clear();
        ui().url = url;
        ui().FeedbackIput->setText("text");
        ui().SendFeedback();
        ASSERT_TRUE(PlayReal([&] { return LoggedContaining("Error: "); }));
        EXPECT_FALSE(LoggedContaining("Response: "));
    }
    Step(10);
    EXPECT_EQ(engine::Scenes::ActiveSceneName(), "StartScene");
}

// Map tiles: on a fresh install the first map is free and selected, the others locked at their
// price; buying needs the price (too few coins open the shop and spend nothing), and a bought map
// starts its own game scene.
TEST_F(StartMenu, map_tiles_lock_unlock_for_coins_and_start_their_own_scene) {
    openMenu();
    EXPECT_TRUE(ui().isMultiScene);
    // The fallback is 0, so reading 1 shows that the selection was really written to the store.
    EXPECT_EQ(rt().prefs().GetInt("SelectedMap", 0), 1);
    EXPECT_EQ(PlayerPrefsKey::GetMapState(1), 1);
    EXPECT_EQ(tile(1).MapImage->color.r, 1.0f);
    for (int id : {2, 3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(PlayerPrefsKey::GetMapState(id), 0);
        EXPECT_FLOAT_EQ(tile(id).MapImage->color.r, 0.7f);
        EXPECT_TRUE(tile(id).UnlockedObj->activeSelf());
        EXPECT_FALSE(tile(id).PlayObj->activeSelf());
    }
    EXPECT_EQ(tile(2).UnlockConditionText->text, "800");
    EXPECT_EQ(tile(3).UnlockConditionText->text, "1500");

    ui().PlayButtonClick();
    ui().GotoGameScene();
    EXPECT_TRUE(ui().m_SelectScenePanel->activeSelf()) << "several maps: the play button opens the map panel";
    // This only opens the confirmation panel with the tile's price; the purchase happens in
    // UnlockMap().
    tile(2).UnlockedMap();
    EXPECT_TRUE(ui().m_UnlockMapPanel->activeSelf());
    EXPECT_EQ(ui().PriceText->text, "800");
    // Adding the difference sets the balance to exactly 799 whatever it was: from 200 it adds 599.
    // That is one coin short of the price.
    PlayerPrefsKey::AddGameCoins(799 - PlayerPrefsKey::GetGameCoins());
    ui().UnlockMap();
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 799);
    EXPECT_EQ(PlayerPrefsKey::GetMapState(2), 0);
    EXPECT_TRUE(ui().m_StorePanel->sceneObject().activeSelf()) << "too few coins open the shop";
    // The confirmation panel stays open, so the second attempt below needs no new choice of tile.
    EXPECT_TRUE(ui().m_UnlockMapPanel->activeSelf());

    // 799 + 1 = 800 equals the price, so this also checks that an exact balance is enough and
    // leaves 0.
    PlayerPrefsKey::AddGameCoins(1);
    ui().UnlockMap();
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 0);
    EXPECT_EQ(PlayerPrefsKey::GetMapState(2), 1);
    EXPECT_EQ(rt().prefs().GetInt("UnlockMapNum", 1), 2);
    EXPECT_FALSE(ui().m_UnlockMapPanel->activeSelf());
    // The tile changes in the open menu, without a reload.
    EXPECT_TRUE(tile(2).PlayObj->activeSelf());
    EXPECT_EQ(tile(2).MapImage->color.r, 1.0f);

    tile(2).PlayGame();
    ASSERT_TRUE(PlayUntilScene("Scenes/Scene_2/GameScene"));
    EXPECT_EQ(PlayerPrefsKey::SelectedSceneID, 2);
}

// The herd valley has the last tile of the map panel with its own price; bought, it opens the herd
// map, whose back button leads to the start menu again.
TEST_F(StartMenu, the_herd_valley_has_the_last_tile_and_its_map_leads_back_to_the_menu) {
    openMenu();
    const auto& tiles = ui().MapParentTrans->children();
    // The size is asserted before back() is used, which is undefined on an empty list.
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles.back()->name(), "Map4(Clone)");
    SelectMapItem& herd = tile(4);
    EXPECT_EQ(herd.UnlockConditionText->text, "2500");
    EXPECT_TRUE(herd.UnlockedObj->activeSelf());
    ui().PlayButtonClick();
    ui().GotoGameScene();
    PlayerPrefsKey::AddGameCoins(2500 - PlayerPrefsKey::GetGameCoins());
    herd.UnlockedMap();
    ui().UnlockMap();
    EXPECT_EQ(PlayerPrefsKey::GetMapState(4), 1);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 0);
    // The last use of `herd`, which belongs to the menu scene being left here.
    herd.PlayGame();
    ASSERT_TRUE(PlayUntilScene(std::string(content::kHerdSceneName)));
    auto* back = engine::FindObject("HerdCanvas/BackButton");
    ASSERT_NE(back, nullptr);
    back->GetComponent<engine::Button>()->Press();
    ASSERT_TRUE(PlayUntilScene("StartScene"));
}

TEST_F(StartMenu, the_rate_button_opens_the_store_page_of_this_game) {
    // Loaded after SetUp, whose reset of App would otherwise come later than the configuration.
    ASSERT_TRUE(engine::App::LoadConfig(ANIMALGAME_CONTENT_DIR));
    openMenu();
    ui().RateButton();
    ASSERT_EQ(engine::App::openedUrls().size(), 1u);
    // The first comparison ties the button to StorePageUrl(); the next pins that function to the
    // literal address, so both can't drift together unnoticed.
    EXPECT_EQ(engine::App::openedUrls().front(), StartSceneUI::StorePageUrl());
    EXPECT_EQ(StartSceneUI::StorePageUrl(), "https://store.animalgame.example/store/apps/details?id=com.example.animalgame");
}

// The display shows only when it is asked for and the tab page is active. The three steps cover
// asked with the page inactive (hidden), asked with it active (shown), and not asked with it
// active (hidden).
TEST_F(StartMenu, the_character_display_follows_its_tab_only_while_the_tab_page_is_active) {
    openMenu();
    ui().characterParentTab->SetActive(false);
    ui().SetCharacterParent(true);
    EXPECT_FALSE(ui().m_characterParent->activeSelf());
    ui().characterParentTab->SetActive(true);
    // Asked again after the page became active, as the earlier request was made while it was
    // inactive.
    ui().SetCharacterParent(true);
    EXPECT_TRUE(ui().m_characterParent->activeSelf());
    ui().SetCharacterParent(false);
    EXPECT_FALSE(ui().m_characterParent->activeSelf());
}

}  // namespace
