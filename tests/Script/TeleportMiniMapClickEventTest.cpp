#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Script/Skill/Teleport.h"
#include "Script/TeleportMiniMapClickEvent.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/UI/MiniMapElement.h"
#include "Script/UI/ScreenCameraController.h"
#include "Skill/SkillScreensWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/UiEvents.h"
#include "engine/terrain/TerrainGenerator.h"

namespace {
using engine::InputFeed;
using engine::Vector2;
using engine::Vector3;
using game::TeleportMiniMapClickEvent;

// The map in the middle of a 1920 x 1080 screen canvas: map point (x, y) is screen pixel
// (960 + x, 540 + y) at zoom 1.
class MiniMap : public skill_test::SkillScreensWorld {
protected:
    TeleportMiniMapClickEvent& MakeMap() {
        auto& panel = child(*canvas, "MiniMapPanel");
        panel.GetComponent<engine::UiRect>()->setSizeDelta({720, 720});
        auto& content = child(panel, "MapContent");
        content.GetComponent<engine::UiRect>()->setSizeDelta({720, 720});
        auto& map = content.AddComponent<TeleportMiniMapClickEvent>();
        auto& image = child(content, "MapImage");
        image.GetComponent<engine::UiRect>()->setSizeDelta({720, 720});
        image.AddComponent<engine::Image>();
        map.mapBtn = image.AddComponent<engine::Button>();
        map.playerIcon = child(content, "PlayerIcon");
        map.playerIcon->GetComponent<engine::UiRect>()->setSizeDelta({10, 10});
        map.enemyIndicatorsParent = child(content, "Markers");
        map.GuidePoint = child(content, "Guide");
        Step();
        return map;
    }
    void Click(Vector2 screen) {
        InputFeed::SetMousePosition(screen);
        InputFeed::SetMouseButton(0, true);
        Step();
        InputFeed::SetMouseButton(0, false);
        Step();
    }
};

TEST_F(MiniMap, world_and_map_points_convert_both_ways_for_two_terrain_sizes) {
    TeleportMiniMapClickEvent& map = MakeMap();
    for (float size : {2048.0f, 1024.0f}) {
        SCOPED_TRACE(size);
        map.terrainWidth = map.terrainHight = size;
        EXPECT_EQ(map.ConversPosition({size / 2, 40, size / 2}), (Vector3{0, 0, 0}));
        EXPECT_EQ(map.ConversPosition({0, 7, 0}), (Vector3{-360, -360, 0}));
        EXPECT_EQ(map.ConversPosition({size, 0, size}), (Vector3{360, 360, 0}));
        for (Vector3 world : {Vector3{150, 0, 700}, Vector3{900, 0, 120}, Vector3{size - 200, 0, size / 3}}) {
            const Vector3 m = map.ConversPosition(world);
            const Vector3 back = map.MapToWorld({m.x, m.y});
            EXPECT_NEAR(back.x, world.x, 1e-3);
            EXPECT_NEAR(back.z, world.z, 1e-3);
        }
        // The corner and beyond the far side clamp to the teleport square.
        EXPECT_EQ(map.MapToWorld({-360, -360}), (Vector3{100, 0, 100}));
        EXPECT_EQ(map.MapToWorld({360, 360}).x, size == 2048 ? 1945 : 1024);
    }
}

// With a teleport prepared, a click on the map sends the animal to the clicked point on the terrain,
// closes the hint and uses the teleport up: a second click only computes a point.
TEST_F(MiniMap, a_click_teleports_the_animal_to_the_clicked_point_on_the_terrain) {
    engine::TerrainGenSettings t;
    t.resolution = 33;
    t.size = {2048, 40, 2048};
    t.baseHeight = 12;
    engine::SceneObject::Create("Terrain").AddComponent<engine::Terrain>().setTerrainData(engine::TerrainGenerator::Generate(t));
    AddPlainSkill("Claw", 1);
    MakePlayer({"Claw"}, {1024, 12, 1024});
    game::PlayerPrefsKey::isHomePostion = false;  // just revived on land: the mini-map still goes to the point
    auto& teleport = engine::SceneObject::Create("MiniMapTeleport").AddComponent<game::Teleport>();
    TeleportMiniMapClickEvent& map = MakeMap();
    map.teleport = teleport;
    map.sceneObject().SetActive(false);
    map.sceneObject().SetActive(true);
    EXPECT_TRUE(map.GuidePoint->activeSelf());
    Click({960 + 180, 540 - 90});  // map (180, -90): world (1536, 768)
    Advance(3.2f);
    const Vector3 at = game::Player::player->transform().position();
    EXPECT_NEAR(at.x, 1536, 0.5);
    EXPECT_NEAR(at.z, 768, 0.5);
    EXPECT_NEAR(at.y, 12, 0.5);
    EXPECT_FALSE(map.teleport);
    EXPECT_FALSE(map.GuidePoint->activeSelf());
    EXPECT_FALSE(game::PlayerPrefsKey::isHomePostion);  // the home flag is the revive's business
    Click({960, 540});
    Advance(3.2f);
    EXPECT_NEAR(game::Player::player->transform().position().x, 1536, 0.5);

    // A press from code, with nothing selected, reads the pointer over the map image itself.
    map.teleport = engine::SceneObject::Create("Second").AddComponent<game::Teleport>();
    engine::UiEvents::SetSelectedGameObject(nullptr);
    InputFeed::SetMousePosition({960 - 360, 540 - 360});
    Step();
    map.mapBtn->Press();
    Advance(3.2f);
    EXPECT_NEAR(game::Player::player->transform().position().x, 100, 0.5);
    EXPECT_NEAR(game::Player::player->transform().position().z, 100, 0.5);
}

// Zoom 1x cannot pan; 3x pans up to 720 either way; the reset brings the player's marker to the centre.
TEST_F(MiniMap, dragging_pans_within_the_zoom_and_the_reset_centres_the_player) {
    AddPlainSkill("Claw", 1);
    MakePlayer({"Claw"}, {1536, 0, 1024});
    TeleportMiniMapClickEvent& map = MakeMap();
    auto drag = [&](Vector2 from, Vector2 to) {
        InputFeed::SetMousePosition(from);
        InputFeed::SetMouseButton(0, true);
        Step();
        InputFeed::SetMousePosition(to);
        Step();
        InputFeed::SetMouseButton(0, false);
        Step();
    };
    drag({960, 540}, {1060, 540});
    EXPECT_EQ(map.transform().localPosition().x, 0);
    map.ValueChanged(1);
    EXPECT_EQ(map.transform().localScale(), (Vector3{3, 3, 3}));
    drag({960, 540}, {1900, 560});
    EXPECT_EQ(map.transform().localPosition().x, 720);
    EXPECT_EQ(map.transform().localPosition().y, 20);
    map.ResetCenter();  // the marker sits at map (180, 0): 3x puts the content at -540
    EXPECT_NEAR(map.transform().localPosition().x, -540, 1e-3);
    map.ValueChanged(0);
    EXPECT_EQ(map.transform().localPosition().x, 0);
    // A drag that starts off the map image (on a control above it) does not pan.
    auto& slider = child(*canvas, "ZoomSlider");
    slider.AddComponent<engine::Image>();
    slider.GetComponent<engine::UiRect>()->setAnchoredPosition({-900, -500});  // screen (60, 40)
    map.ValueChanged(1);
    drag({60, 40}, {400, 40});
    EXPECT_EQ(map.transform().localPosition().x, 0);
}

// A marker exists while its element is enabled, sits at the element's map point, and is registered
// with the mini-map; disabling destroys it, enabling makes a fresh one.
TEST_F(MiniMap, world_objects_show_markers_while_their_element_is_enabled) {
    engine::Templates::Register("Test/Marker", [](engine::SceneObject& root) {
        root.AddComponent<engine::UiRect>().setSizeDelta({8, 8});
        root.AddComponent<engine::Image>();
    });
    TeleportMiniMapClickEvent& map = MakeMap();
    engine::SceneObject::Create("HUD", canvas).AddComponent<game::GameSceneUI>().teleportMiniMmap = map.sceneObject();
    auto& deer = engine::SceneObject::Create("Deer");
    deer.transform().setPosition({512, 3, 1536});
    auto& element = deer.AddComponent<game::MiniMapElement>();
    element.Minimap = engine::Resources::Load<engine::SceneObject>("Test/Marker");
    Step(2);
    ASSERT_TRUE(element.elementObj);
    EXPECT_EQ(element.elementObj->parent(), map.enemyIndicatorsParent.get());
    EXPECT_EQ(map.enemyObjList.size(), 1u);
    EXPECT_EQ(element.elementObj->transform().localPosition(), (Vector3{-180, 180, 0}));
    engine::SceneObject* first = element.elementObj.get();
    deer.SetActive(false);
    EXPECT_TRUE(map.enemyObjList.empty());
    EXPECT_FALSE(element.elementObj);
    deer.SetActive(true);
    Step();
    ASSERT_TRUE(element.elementObj);
    EXPECT_NE(element.elementObj.get(), first);
    EXPECT_EQ(map.enemyObjList.size(), 1u);
}

class CameraDrag : public skill_test::SkillScreensWorld {
protected:
    void SetUp() override {
        SkillScreensWorld::SetUp();
        axis = &static_cast<animal::Vector2Var&>(engine::Resources::Add("Test/Axis", std::make_unique<animal::Vector2Var>()));
        pressed = &static_cast<animal::BoolVar&>(engine::Resources::Add("Test/Pressed", std::make_unique<animal::BoolVar>()));
        controller = &engine::SceneObject::Create("CameraInput").AddComponent<game::ScreenCameraController>();
        controller->axisValue = axis;
        controller->pressed = pressed;
        auto& control = child(*canvas, "Control");
        control.AddComponent<engine::Image>();
        control.GetComponent<engine::UiRect>()->setAnchoredPosition({-800, -400});  // screen (160, 140)
        Step();
    }
    animal::Vector2Var* axis = nullptr;
    animal::BoolVar* pressed = nullptr;
    game::ScreenCameraController* controller = nullptr;
};

TEST_F(CameraDrag, a_drag_on_the_free_screen_drives_the_axis_until_the_finger_lifts) {
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert);
        controller->invertX = invert;
        InputFeed::BeginTouch(0, {960, 540});
        Step();
        EXPECT_TRUE(pressed->Value);
        InputFeed::MoveTouch(0, {970, 540});
        Step();
        EXPECT_EQ(axis->Value, (Vector2{invert ? -30.0f : 30.0f, 0}));
        Step(3);  // resting: the axis keeps the last drag
        EXPECT_EQ(axis->Value.x, invert ? -30.0f : 30.0f);
        InputFeed::EndTouch(0);
        Step();
        EXPECT_EQ(axis->Value, (Vector2{0, 0}));
        EXPECT_FALSE(pressed->Value);
        Step();
    }
    // A drag that starts on a control does not turn the camera.
    InputFeed::BeginTouch(0, {160, 140});
    Step();
    InputFeed::MoveTouch(0, {200, 140});
    Step();
    EXPECT_EQ(axis->Value, (Vector2{0, 0}));
    InputFeed::EndTouch(0);
    Step(2);
}

TEST_F(CameraDrag, a_second_finger_drives_the_axis_while_the_first_rests_on_a_control) {
    InputFeed::BeginTouch(0, {160, 140});
    Step();
    InputFeed::BeginTouch(1, {960, 540});
    Step();
    InputFeed::MoveTouch(1, {960, 550});
    Step();
    EXPECT_EQ(axis->Value, (Vector2{0, 30}));
    InputFeed::EndTouch(0);  // lifting the resting finger ends the drag
    Step();
    EXPECT_EQ(axis->Value, (Vector2{0, 0}));
    InputFeed::EndTouch(1);
    Step(2);
}

}  // namespace
