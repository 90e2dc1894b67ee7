#include <gtest/gtest.h>

#include "Script/Quest/UIQuestList.h"

#include <string>
#include <vector>

#include "Script/AI/CreatureStatsBase.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/UI/GameSceneUI.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputScript.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/util/PreferenceStore.h"
#include "packages/ads/ClipAds.h"
#include "packages/ads/PrimeAds.h"
#include "packages/analytics/Sdk.h"
#include "packages/animal/Animal.h"
#include "packages/animal/Stats.h"

using game::GameSceneUI;
using game::Player;
using game::PlayerPrefsKey;

namespace {

class HudFlow : public e2e::GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        token_ = analytics::Sdk::Events().AddListener([this](const analytics::EventRecord& e) {
            if (e.kind == analytics::EventKind::Design) design.push_back(e.fields.value("event", std::string()));
        });
    }
    void TearDown() override {
        analytics::Sdk::Events().RemoveListener(token_);
        GameFlow::TearDown();
    }
    GameSceneUI& hud() { return *GameSceneUI::Instance; }
    bool sent(const std::string& event) const { return std::find(design.begin(), design.end(), event) != design.end(); }
    void press(const std::string& path) {
        auto* obj = engine::FindObject(path);
        ASSERT_NE(obj, nullptr) << path;
        auto* button = obj->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Press();
    }
    animal::Stat& health() { return *Player::Instance->mStats->Stat_Get(animal::kHealthStat); }
    // Kills the player's animal through its statistics' own damage (whose guard then ignores further
    // hits until a revive), puts the animal into its death state as the package's damage does, and waits
    // for the revive offer.
    void dieAndWaitForTheOffer() {
        auto* stats = Player::player->GetComponent<game::CreatureStatsBase>();
        ASSERT_NE(stats, nullptr);
        stats->Damage(stats->currentHealth);
        ASSERT_EQ(stats->currentHealth, 0);
        health().SetValue(0);
        Player::Instance->mAnimal->State_Force(animal::StateID::Death);
        ASSERT_TRUE(Play([&] { return hud().RevivePanel->activeSelf(); }, 200)) << "offered 2 s after the death";
    }
    std::vector<std::string> design;
    int token_ = 0;
};

// The HUD card shows what the player's animal pushes: level, health and experience, and follows
// changes to them.
TEST_F(HudFlow, the_player_card_shows_level_health_and_experience_as_gameplay_pushes_them) {
    PlayerPrefsKey::SetPlayerLevel(3);
    PlayIntoGame();
    ASSERT_TRUE(GameSceneUI::Instance);
    Step(2);
    const int maxHealth = PlayerPrefsKey::MaxHealth();
    EXPECT_EQ(hud().playerLevel->text, "3");
    EXPECT_EQ(hud().bloodBarText->text, std::to_string(maxHealth) + "/" + std::to_string(maxHealth));
    EXPECT_FLOAT_EQ(hud().PlayerHealth->fillAmount(), 1.0f);
    health().SetValue(static_cast<float>(maxHealth) / 2);
    EXPECT_EQ(hud().bloodBarText->text, std::to_string(maxHealth / 2) + "/" + std::to_string(maxHealth));
    EXPECT_NEAR(hud().PlayerHealth->fillAmount(), 0.5f, 0.01f);
    Player::Instance->AddLevelExp(100);
    EXPECT_EQ(hud().playerExpText->text, "101/" + std::to_string(PlayerPrefsKey::PlayerLevelExp(3)));
    EXPECT_TRUE(sent("EnterScene:GameScene0"));

    // The coin counter follows the balance and pops on "Coin".
    PlayerPrefsKey::AddGameCoins(5);
    auto* coins = engine::FindObject("CanvasMain/HudMenu/CoinCounter/GoldText");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->GetComponent<engine::Text>()->text, std::to_string(PlayerPrefsKey::GetGameCoins()));
    EXPECT_FALSE(hud().GoldTween->enabled());
    hud().UIAnimation("Coin");
    EXPECT_TRUE(hud().GoldTween->enabled());
    Play([] { return false; }, 40);
    EXPECT_FALSE(hud().GoldTween->enabled()) << "it plays once";
}

// A death offers a revive after 2 s; with too few coins the no-coin panel opens and nothing is
// spent; with exactly the price the animal lives again at full health, the balance is 0, and it can
// be hurt and killed once more (a second offer follows the second death).
TEST_F(HudFlow, a_revive_for_coins_needs_the_price_and_the_revived_animal_can_die_again) {
    // Neither ad network has a video to offer in this run.
    ads::prime::PrimeAds::Settings().load = ads::LoadOutcome::NoFill;
    ads::clip::ClipAds::Settings().load = ads::LoadOutcome::NoFill;
    PlayerPrefsKey::AddGameCoins(GameSceneUI::kReviveCoins - 1 - PlayerPrefsKey::GetGameCoins());
    PlayIntoGame();
    dieAndWaitForTheOffer();
    EXPECT_EQ(hud().ReviveCoinsText->text, "800");
    EXPECT_TRUE(hud().RevivePanelCoinBtn->activeSelf()) << "no video: coins are offered at once";
    EXPECT_FALSE(hud().RevivePanelAdsBtn->activeSelf());
    EXPECT_FALSE(hud().RevivePanelCloseBtn->activeSelf());
    Advance(5.1f);
    EXPECT_TRUE(hud().RevivePanelCloseBtn->activeSelf());

    press("CanvasMain/Panels/RevivePanel/RevivePanelCoinBtn");
    EXPECT_TRUE(hud().NoCoinPanel->activeSelf());
    EXPECT_TRUE(hud().RevivePanel->activeSelf());
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), GameSceneUI::kReviveCoins - 1);
    EXPECT_EQ(Player::Instance->mAnimal->ActiveStateID(), animal::StateID::Death);
    press("CanvasMain/Panels/NoCoinPanel/ShopButton");
    EXPECT_FALSE(hud().NoCoinPanel->activeSelf());
    EXPECT_TRUE(hud().ItemShopPanel->activeSelf()) << "short of coins, the shop is one tap away";

    PlayerPrefsKey::AddGameCoins(1);
    press("CanvasMain/Panels/RevivePanel/RevivePanelCoinBtn");
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 0);
    EXPECT_FALSE(hud().RevivePanel->activeSelf());
    EXPECT_NE(Player::Instance->mAnimal->ActiveStateID(), animal::StateID::Death);
    EXPECT_FLOAT_EQ(health().Value(), health().MaxValue());
    EXPECT_TRUE(sent("GameScene:Revive:Coin"));

    // Hurt again, then killed again.
    Play([] { return false; }, 30);
    auto* stats = Player::player->GetComponent<game::CreatureStatsBase>();
    stats->Damage(1);
    EXPECT_EQ(stats->currentHealth, stats->HealthMax - 1) << "the revived animal takes damage";
    PlayerPrefsKey::AddGameCoins(GameSceneUI::kReviveCoins);
    dieAndWaitForTheOffer();
    press("CanvasMain/Panels/RevivePanel/RevivePanelCoinBtn");
    EXPECT_NE(Player::Instance->mAnimal->ActiveStateID(), animal::StateID::Death);
}

TEST_F(HudFlow, declining_the_revive_shows_game_over_and_the_way_home_says_so) {
    PlayIntoGame();
    dieAndWaitForTheOffer();
    Advance(5.1f);
    press("CanvasMain/Panels/RevivePanel/RevivePanelCloseBtn");
    EXPECT_FALSE(hud().RevivePanel->activeSelf());
    EXPECT_TRUE(hud().GameOverPanel->activeSelf());
    EXPECT_TRUE(sent("GameScene:Revive:GameOver"));
    EXPECT_TRUE(sent("GameScene:GameOver"));
    press("CanvasMain/Panels/GameOverPanel/BackButton");
    EXPECT_TRUE(sent("GameScene:DeathBackToStartScene"));
    ASSERT_TRUE(PlayUntilScene("StartScene"));
}

// Panels open and close by name: the HUD's own, the ones it adopted from the scene, and a name
// outside the list, which opens nothing but is still reported.
TEST_F(HudFlow, panels_open_and_close_by_name) {
    PlayIntoGame();
    for (const char* name : {"ExitPanel", "NoCoinPanel", "InventoryPanel", "ItemShopPanel", "MissionPanel"}) {
        SCOPED_TRACE(name);
        auto* field = hud().PanelField(name);
        ASSERT_TRUE(field && *field) << "the scene has the panel";
        hud().ShowPanel(name);
        EXPECT_TRUE((*field)->activeSelf());
        EXPECT_TRUE(sent(std::string("GameScene:Click:Show") + name));
        hud().HidePanel(name);
        EXPECT_FALSE((*field)->activeSelf());
    }
    // The quest panel is also held as its list, which knows itself as the quest dialogue view.
    ASSERT_TRUE(hud().UIQuestSet);
    EXPECT_EQ(&hud().UIQuestSet->sceneObject(), hud().MissionPanel.get());
    EXPECT_EQ(hud().UIQuestSet->QuestUISet.get(), hud().MissionPanel.get());
    hud().ShowPanel("NoSuchPanel");
    EXPECT_TRUE(sent("GameScene:Click:ShowNoSuchPanel"));
    EXPECT_EQ(hud().PanelField("NoSuchPanel"), nullptr);
}

// The quick potions use the bag: the smallest experience potion held first, the health potion only
// while one is held; with none, nothing.
TEST_F(HudFlow, quick_potions_use_the_smallest_held_potion_from_the_bag) {
    PlayIntoGame();
    auto& bag = *game::EnhancedInventory::Instance;
    bag.ClearInventory();
    bag.AddItem(1003, 1);
    bag.AddItem(1002, 2);
    hud().QuickUseExpPotion();
    EXPECT_EQ(bag.GetItemCount(1002), 1);
    EXPECT_EQ(bag.GetItemCount(1003), 1);
    EXPECT_TRUE(LoggedContaining("使用道具成功: 1002"));
    hud().QuickUseHealthPotion();  // none held
    EXPECT_FALSE(LoggedContaining("1021"));
    bag.AddItem(1021, 1);
    health().SetValue(health().MaxValue() / 2);
    press("CanvasMain/ActionButtons/HealthPotionBtn");
    EXPECT_EQ(bag.GetItemCount(1021), 0);
}

// The speed button cycles the gear 1 -> 2 -> 3 -> 1, shows each gear's picture and sets the animal's
// speed to it; the attack button attacks.
TEST_F(HudFlow, the_speed_gear_cycles_through_three_gears_and_the_attack_button_attacks) {
    PlayIntoGame();
    std::vector<int> gears;
    for (int i = 0; i < 3; ++i) {
        press("CanvasMain/ActionButtons/SpeedButton");
        gears.push_back(hud().speed);
        EXPECT_EQ(Player::Instance->mAnimal->CurrentSpeedIndex(), hud().speed);
        EXPECT_EQ(hud().SpeedImage->overrideSprite(), hud().speedBtnSprites[static_cast<std::size_t>(hud().speed - 1)].get());
    }
    EXPECT_EQ(gears, (std::vector<int>{2, 3, 1}));
    Step(5);
    press("CanvasMain/ActionButtons/AttackBtn/AttackGroundBtn");
    EXPECT_EQ(Player::Instance->mAnimal->ActiveModeID(), animal::ModeID::Attack1) << "the attack button attacks";
}

// The HUD's way home saves where the animal stands under the map's key and opens the main panel of
// the start menu; dead in the water, it saves nothing and sends the animal home next time.
TEST_F(HudFlow, back_to_the_start_menu_saves_the_position_unless_dead_in_the_water) {
    PlayIntoGame();
    Player::Instance->mAnimal->Teleport({1030, 20, 1040});
    Step(3);
    const auto at = Player::player->transform().position();
    press("CanvasMain/HudMenu/ExitButton");
    ASSERT_TRUE(hud().ExitPanel->activeSelf());
    press("CanvasMain/Panels/ExitPanel/BackButton");
    EXPECT_TRUE(sent("GameScene:BackToStartScene"));
    const auto saved = PlayerPrefsKey::LoadVector3FromString(PlayerPrefsKey::SceneSavePositionKey(0));
    EXPECT_NEAR(saved.x, at.x, 1e-3f);
    EXPECT_NEAR(saved.z, at.z, 1e-3f);
    ASSERT_TRUE(PlayUntilScene("StartScene"));
    Step(2);
    EXPECT_TRUE(engine::FindObject("StartCanvas/MainPanel")) << "back from the game, the main panel shows";
    EXPECT_FALSE(engine::FindObject("StartCanvas/StartPanel"));
    EXPECT_TRUE(sent("EnterScene:StartSceneIsBack"));

    // The aquatic animal (the dolphin) dead in the water.
    rt().prefs().DeleteKey(PlayerPrefsKey::SceneSavePositionKey(0));
    rt().prefs().SetInt(PlayerPrefsKey::Key::CurrentPlayer, 1);
    PlayerPrefsKey::isHomePostion = false;
    GoToGame();
    ASSERT_TRUE(PlayUntilScene("GameScene"));
    Step(2);
    ASSERT_EQ(Player::Instance->animalType, game::AnimalType::Aquatic);
    Player::Instance->mAnimal->State_Force(animal::StateID::Death);
    hud().BackToStartScene();
    EXPECT_TRUE(PlayerPrefsKey::isHomePostion);
    EXPECT_FALSE(rt().prefs().HasKey(PlayerPrefsKey::SceneSavePositionKey(0)));
}

// Done when: a headless input script goes start menu -> map -> game -> HUD panels -> back, by taps on
// named objects only.
TEST_F(HudFlow, an_input_script_taps_from_the_start_menu_into_a_map_through_the_hud_and_back) {
    auto parsed = engine::InputScript::Parse(R"(
wait 0.5
tap StartCanvas/StartPanel/PlayButton
wait 0.3
tap StartCanvas/MainPanel/MainBottomPanel/GoButton
wait 0.3
tap StartCanvas/SelectScenePanel/MapParent/Map1(Clone)/PlayButton
wait 6
tap CanvasMain/HudMenu/MissionButton
wait 0.3
tap CanvasMain/QuestPanel/Close
wait 0.3
tap CanvasMain/ActionButtons/SpeedButton
wait 0.3
tap CanvasMain/HudMenu/ExitButton
wait 0.3
tap CanvasMain/Panels/ExitPanel/BackButton
wait 3
)");
    ASSERT_TRUE(parsed.ok()) << parsed.error->message();
    rt().scenes().Load(engine::Scenes::Names().front());
    Step();
    auto run = engine::InputScript::Run(std::move(parsed.steps));
    bool sawMap = false;
    bool sawMissions = false;
    ASSERT_TRUE(Play([&] {
        if (engine::Scenes::ActiveSceneName() == "Scenes/Scene_1/GameScene") sawMap = true;
        if (GameSceneUI::Instance && GameSceneUI::Instance->MissionPanel &&
            GameSceneUI::Instance->MissionPanel->activeSelf())
            sawMissions = true;
        return run->finished();
    }, 30000));
    EXPECT_TRUE(sawMap);
    EXPECT_TRUE(sawMissions);
    EXPECT_EQ(engine::Scenes::ActiveSceneName(), "StartScene");
    EXPECT_EQ(PlayerPrefsKey::SelectedSceneID, 1);
    EXPECT_TRUE(rt().prefs().HasKey(PlayerPrefsKey::SceneSavePositionKey(1)));
    for (const char* e : {"StartScene:Click:MainPlayBtn", "StartScene:Click:ShowSelectScenePanel", "EnterScene:GameScene1",
                          "GameScene:Click:ShowMissionPanel", "GameScene:Click:ShowExitPanel", "GameScene:BackToStartScene",
                          "EnterScene:StartSceneIsBack"})
        EXPECT_TRUE(sent(e)) << e;
    for (auto& line : logLines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
