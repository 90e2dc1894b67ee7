#include <gtest/gtest.h>

#include <vector>

#include "Script/AI/SpawnManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/UI/LoadingSceneManager.h"
#include "content/Content.h"
#include "e2e/GameFlowFixture.h"
#include "packages/animal/Animal.h"
#include "packages/animal/FreeLookCamera.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scenes.h"
#include "engine/util/PreferenceStore.h"

using game::LoadingSceneManager;
using game::PlayerPrefsKey;
using engine::Scenes;
using engine::Vector3;

namespace {

class SceneFlow : public e2e::GameFlow {
protected:
    struct LoadRecord {
        double loadingFirstFrame = 0;  // game time when the loading scene's first frame began
        double switched = 0;           // game time when the target's first frame began
        std::vector<float> bar;        // the bar's value before each frame on the loading scene
    };
    // Plays from the moment "LoadScreen" was asked for until `target` runs.
    LoadRecord playLoad(const std::string& target) {
        LoadRecord r;
        EXPECT_TRUE(PlayUntilScene("LoadScreen"));
        r.loadingFirstFrame = now();
        EXPECT_TRUE(Play([&] {
            if (LoadingSceneManager::main) r.bar.push_back(LoadingSceneManager::main->barValue());
            return Scenes::ActiveSceneName() == target;
        }));
        r.switched = now();
        return r;
    }
};

// The first scene hands over to the game through the loading scene. The first load of the run fills
// the whole bar (at most 2 per second, so at least 0.5 s) and fades for 0.2 s before the game scene
// replaces it. Going home and back again takes the quick path both ways: the loading scene fades at
// once and lets the target in 0.2 s later, or once the target has finished preparing.
TEST_F(SceneFlow, the_first_load_fills_the_bar_and_later_loads_take_the_quick_path) {
    rt().scenes().Load(Scenes::Names().front());
    Step();
    ASSERT_EQ(Scenes::ActiveSceneName(), "StartScene");
    EXPECT_EQ(PlayerPrefsKey::_sceneToLoad, "StartScene");

    GoToGame();
    LoadRecord first = playLoad("GameScene");
    EXPECT_EQ(PlayerPrefsKey::_sceneToLoad, "GameScene");
    EXPECT_TRUE(PlayerPrefsKey::IsShowAdsBefore);
    EXPECT_GE(first.switched - first.loadingFirstFrame, 0.7 - 1e-6);
    ASSERT_FALSE(first.bar.empty());
    EXPECT_EQ(first.bar.front(), 0.0f);
    EXPECT_EQ(first.bar.back(), 1.0f);
    for (std::size_t i = 1; i < first.bar.size(); ++i) EXPECT_LE(first.bar[i] - first.bar[i - 1], 1.0f / 30 + 1e-5f);
    Step();
    EXPECT_TRUE(game::Player::Instance);

    LeaveToStartScene();
    LoadRecord home = playLoad("StartScene");
    EXPECT_GE(home.switched - home.loadingFirstFrame, 0.2 - 1e-6);
    EXPECT_LT(home.switched - home.loadingFirstFrame, 0.25);

    GoToGame();
    LoadRecord again = playLoad("GameScene");
    EXPECT_GE(again.switched - again.loadingFirstFrame, 0.2 - 1e-6);
    EXPECT_LT(again.bar.back(), 1.0f);  // the quick path does not wait for the bar
    for (auto& line : logLines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// A first visit of the map puts the animal at the map's default position with the map's scale for
// it. Leaving saves where it stood; after a restart of the program the next visit puts it there.
TEST_F(SceneFlow, the_animal_starts_at_the_default_position_then_where_it_was_left) {
    PlayIntoGame();
    auto* player = game::Player::player.get();
    ASSERT_NE(player, nullptr);
    Vector3 start = player->transform().position();
    EXPECT_FLOAT_EQ(start.x, 1000);
    EXPECT_FLOAT_EQ(start.z, 1000);
    EXPECT_FLOAT_EQ(player->transform().localScale().x, 1.0f);
    EXPECT_EQ(game::Player::Instance->homePostion, start);  // home is where the loader put it
    EXPECT_FALSE(rt().prefs().HasKey("SceneSavePostion0"));

    player->GetComponent<animal::Animal>()->Teleport({1040, 20, 1060});
    Step(5);
    Vector3 left = player->transform().position();
    LeaveToStartScene();
    ASSERT_TRUE(PlayUntilScene("StartScene"));
    ASSERT_TRUE(rt().prefs().Save());

    Restart();
    content::RegisterAll();
    PlayerPrefsKey::IsShowAdsBefore = false;
    PlayerPrefsKey::IsShowStartMainPanel = false;
    PlayIntoGame();
    player = game::Player::player.get();
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->transform().position().x, left.x, 1e-3f);
    EXPECT_NEAR(player->transform().position().z, left.z, 1e-3f);
    EXPECT_EQ(game::Player::Instance->homePostion, player->transform().position());
}

// A map tile's move: the map id is selected and the map's own game scene loads; the animal starts at
// that map's default position with that map's scale, and the camera takes that map's state.
TEST_F(SceneFlow, a_map_scene_uses_its_own_default_position_scale_and_camera_state) {
    rt().scenes().Load("StartScene");
    Step();
    PlayerPrefsKey::SelectedSceneID = 1;
    PlayerPrefsKey::_sceneToLoad = "Scenes/Scene_1/GameScene";
    Scenes::Load("LoadScreen");
    ASSERT_TRUE(PlayUntilScene("Scenes/Scene_1/GameScene"));
    Step();
    auto* player = game::Player::player.get();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->transform().position().x, 700);
    EXPECT_FLOAT_EQ(player->transform().position().z, 900);
    EXPECT_FLOAT_EQ(player->transform().localScale().x, 1.1f);
    auto* camera = engine::FindObjectOfType<animal::FreeLookCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->State->path(), "Camera/CSState1");
    EXPECT_EQ(camera->Target.get(), player);
}

// The animal asks to be re-created: the old one goes at the end of the frame, the loader makes a new
// one at once, and the spawner and camera follow the new one.
TEST_F(SceneFlow, a_reloaded_animal_replaces_the_old_one_everywhere) {
    PlayIntoGame();
    engine::Ref<engine::SceneObject> old = game::Player::player;
    ASSERT_TRUE(old);
    game::Player::Instance->ReloadPlayer();
    Step();
    EXPECT_FALSE(old);
    ASSERT_TRUE(game::Player::player);
    EXPECT_EQ(game::SpawnManager::Instance->PlayerTrans.get(), game::Player::player.get());
    EXPECT_EQ(engine::FindObjectOfType<animal::FreeLookCamera>()->Target.get(), game::Player::player.get());
    EXPECT_EQ(engine::FindObjectsOfType<game::Player>().size(), 1u);
}

}  // namespace
