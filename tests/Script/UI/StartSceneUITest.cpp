#include <gtest/gtest.h>

#include "Script/PlayerPrefsKey.h"
#include "Script/UI/StartSceneUI.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"
#include "Script/support/RunState.h"

using game::PlayerPrefsKey;
using game::StartSceneUI;

namespace {

class StartSceneUIBare : public testing_support::EngineFixture {
protected:
    game_test::RunStateGuard runState_;
};

// Without map tiles the menu is in single-map mode: play goes straight to "GameScene" through the
// loading scene and the selected map id is left alone.
TEST_F(StartSceneUIBare, without_map_tiles_play_goes_straight_to_the_single_map) {
    PlayerPrefsKey::SelectedSceneID = 4;
    auto& ui = engine::SceneObject::Create("Menu").AddComponent<StartSceneUI>();
    Step();
    EXPECT_FALSE(ui.isMultiScene);
    ui.GotoGameScene();
    EXPECT_EQ(PlayerPrefsKey::_sceneToLoad, "GameScene");
    EXPECT_EQ(PlayerPrefsKey::SelectedSceneID, 4);
}

TEST_F(StartSceneUIBare, the_menu_is_absent_once_its_scene_object_is_gone) {
    auto& obj = engine::SceneObject::Create("Menu");
    obj.AddComponent<StartSceneUI>();
    Step();
    EXPECT_TRUE(StartSceneUI::main);
    engine::Destroy(obj);
    Step();
    EXPECT_FALSE(StartSceneUI::main);
}

}  // namespace
