#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "Script/Ads/MobileAdsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/Skin/SkinManager.h"
#include "Script/UI/ShopUI.h"
#include "Script/UI/StartSceneUI.h"
#include "engine/core/Time.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/util/PreferenceStore.h"

namespace {

class SkinFlow : public e2e::GameFlow {
protected:
    // The checkout's scripts/ folder, beside content/.
    static std::string ScriptText(const char* name) {
        std::ifstream in(engine::Resources::Root().parent_path().parent_path() / "scripts" / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    engine::PreferenceStore& prefs() { return rt().prefs(); }
    engine::Material* bodyMaterial() {
        auto* body = game::Player::Instance ? game::Player::Instance->playerSkin.get() : nullptr;
        return body && !body->sharedMaterials().empty() ? body->sharedMaterials().front() : nullptr;
    }
};

// A player with 650 coins plays scripts/skins.script on the start menu: it unlocks the dolphin, makes
// it current, buys its coral skin in the skin shop and plays the first map. The game scene's animal is
// the dolphin in the coral skin, the money went exactly to the two purchases, and it is all saved.
TEST_F(SkinFlow, an_input_script_unlocks_an_animal_buys_a_skin_and_plays_wearing_it) {
    prefs().SetInt(game::PlayerPrefsKey::Key::GameCoins, 650);
    const std::string text = ScriptText("skins.script");
    ASSERT_FALSE(text.empty());
    auto parsed = engine::InputScript::Parse(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error->message();

    rt().scenes().Load(engine::Scenes::Names().front());
    Step();
    auto run = engine::InputScript::Run(parsed.steps);
    ASSERT_TRUE(Play([&] { return engine::Scenes::ActiveSceneName() == "Scenes/Scene_1/GameScene" && game::Player::player; },
                     60 * 30))
        << [&] {
               std::string out = engine::Scenes::ActiveSceneName() + "\n";
               for (auto& l : logLines)
                   if (l.level != engine::LogLevel::Debug) out += l.text + "\n";
               return out;
           }();
    Step();

    EXPECT_EQ(prefs().GetInt("PlayerState1"), 1);
    EXPECT_EQ(prefs().GetInt("UnlockCharacter", 1), 2);
    EXPECT_EQ(game::PlayerPrefsKey::CurrentPlayer(), 1);
    EXPECT_EQ(prefs().GetString("Character_1_CurrentSkin"), "dolphin_coral");
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), 0);
    EXPECT_EQ(game::Player::player->name(), "Animal1(Clone)");
    EXPECT_EQ(bodyMaterial(), engine::Resources::Load<engine::Material>("Skins/Materials/DolphinCoral"));

    // What was bought is on disk: a new run reads the same animal and skin.
    ASSERT_TRUE(prefs().Save());
    Restart();
    EXPECT_EQ(rt().prefs().GetString("Character_1_CurrentSkin"), "dolphin_coral");
    EXPECT_EQ(rt().prefs().GetInt("PlayerState1"), 1);
    EXPECT_EQ(rt().prefs().GetInt(game::PlayerPrefsKey::Key::GameCoins), 0);
}

TEST_F(SkinFlow, a_saved_player_that_is_no_animal_plays_the_first_animal_in_its_own_look) {
    game::PlayerPrefsKey::SetCurrentPlayer(9);
    PlayIntoGame();
    ASSERT_TRUE(game::Player::player);
    EXPECT_EQ(game::Player::player->name(), "Animal0(Clone)");
    EXPECT_TRUE(LoggedContaining("LoadPlayer: the saved player 9 is no animal; animal 0 is played"));
    EXPECT_EQ(bodyMaterial(), engine::Resources::Load<engine::Material>("Animals/Materials/Wolf"));
}

// With too few coins the unlock buys nothing and offers a rewarded video, once a network has one.
TEST_F(SkinFlow, too_few_coins_for_an_animal_offer_the_video_panel_and_change_nothing) {
    const engine::Time::LocalTime day{{2025, 9, 1}, 10, 0, 0};
    engine::Time::pinLocalNow(&day);
    rt().scenes().Load(engine::Scenes::Names().front());
    Step();
    auto* ads = game::MobileAdsManager::Instance.get();
    ASSERT_NE(ads, nullptr);
    const bool ready = Play([&] { return ads->IsRewardedAdReady() || ads->isRewardedAdReady(); }, 600);
    engine::Time::pinLocalNow(nullptr);
    ASSERT_TRUE(ready);
    auto parsed = engine::InputScript::Parse("tap PlayButton\nwait 0.2\ntap RightArrow\nwait 0.2\ntap UnlockCharacterButton\nwait 0.2");
    ASSERT_TRUE(parsed.ok());
    auto run = engine::InputScript::Run(parsed.steps);
    ASSERT_TRUE(Play([&] { return run->finished(); }, 600));
    auto* menu = game::StartSceneUI::main.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->m_VideoPanel->activeInHierarchy());
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), 200);
    EXPECT_FALSE(prefs().HasKey("PlayerState1"));
}

// The shipped skin data: one asset per playable animal, every rarity and every unlock type used,
// everything a skin names (icons, materials, effects) found, and every material override meant for a
// renderer the animal's model has.
TEST_F(SkinFlow, the_shipped_skins_cover_every_rarity_and_unlock_type_and_load_cleanly) {
    rt().scenes().Load(engine::Scenes::Names().front());
    Step();
    auto* manager = game::SkinManager::Instance();
    ASSERT_NE(manager, nullptr);
    std::set<int> characters, rarities, unlockTypes;
    for (const auto& data : manager->characterSkinDatas) {
        characters.insert(data->characterIndex);
        ASSERT_NE(data->GetCurrentSkin(), nullptr) << data->characterName;
        const auto* animal = engine::Templates::Find("GameScene/Animal" + std::to_string(data->characterIndex));
        ASSERT_NE(animal, nullptr) << data->characterName;
        engine::SceneObject& model = engine::Instantiate(*animal);
        std::vector<std::string> renderers;
        for (auto* r : model.GetComponentsInChildren<engine::Renderer>(true)) renderers.push_back(r->sceneObject().name());
        for (const auto& skin : data->skins) {
            rarities.insert(static_cast<int>(skin.rarity));
            unlockTypes.insert(static_cast<int>(skin.unlockType));
            EXPECT_TRUE(skin.icon) << skin.skinId;
            EXPECT_TRUE(skin.overrideMaterialsForAll.size() + skin.materialOverrides.size() > 0 || skin.isDefault)
                << skin.skinId;
            if (skin.hasSpecialEffect) EXPECT_NE(skin.specialEffect, nullptr) << skin.skinId;
            for (const auto& o : skin.materialOverrides)
                EXPECT_TRUE(std::any_of(renderers.begin(), renderers.end(), [&](const std::string& r) { return o.Matches(r); }))
                    << skin.skinId << ": no renderer of the model is named like \"" << o.rendererNameContains << "\"";
        }
        engine::DestroyImmediate(model);
    }
    EXPECT_EQ(characters, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(rarities.size(), 6u);
    EXPECT_EQ(unlockTypes.size(), 7u);
    EXPECT_FALSE(LoggedContaining("SkinData"));
}

}  // namespace

namespace {

// A skin too dear for the player opens the store and hides the character display; closing the store
// with the item menu's shop button brings the display back.
TEST_F(SkinFlow, closing_the_store_a_dear_skin_opened_shows_the_character_again) {
    rt().scenes().Load(engine::Scenes::Names().front());
    Step();
    auto run = engine::InputScript::Run(engine::InputScript::Parse("tap PlayButton\nwait 0.3").steps);
    ASSERT_TRUE(Play([&] { return run->finished(); }, 600));
    auto* menu = game::StartSceneUI::main.get();
    ASSERT_TRUE(menu && menu->m_characterParent && menu->m_StorePanel);
    ASSERT_TRUE(menu->m_characterParent->activeSelf());
    auto* skins = engine::FindObjectOfType<game::SkinManager>(true);
    ASSERT_NE(skins, nullptr);
    skins->TryOpenStore(false);
    EXPECT_TRUE(menu->m_StorePanel->sceneObject().activeSelf());
    EXPECT_FALSE(menu->m_characterParent->activeSelf());
    run = engine::InputScript::Run(engine::InputScript::Parse("tap ItemCanvas/ItemMenu/ShopButton\nwait 0.2").steps);
    ASSERT_TRUE(Play([&] { return run->finished(); }, 600));
    EXPECT_FALSE(menu->m_StorePanel->sceneObject().activeSelf());
    EXPECT_TRUE(menu->m_characterParent->activeSelf());
}

}  // namespace
