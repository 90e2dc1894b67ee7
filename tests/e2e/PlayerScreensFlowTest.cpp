#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerInventory.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/UISkillList.h"
#include "Script/Skill/UISkillbarSlot.h"
#include "Script/UI/AttributesContentUI.h"
#include "Script/TeleportMiniMapClickEvent.h"
#include "Script/UI/GameSceneUI.h"
#include "content/World/BlockingProps.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/UiRect.h"
#include "engine/util/PreferenceStore.h"

using game::Player;
using game::PlayerPrefsKey;

namespace {

class PlayerScreensFlow : public e2e::GameFlow {
protected:
    // Plays an input script to its end (and a few frames more).
    void Script(const std::string& text) {
        auto parsed = engine::InputScript::Parse(text);
        ASSERT_TRUE(parsed.ok()) << parsed.error->message();
        auto run = engine::InputScript::Run(parsed.steps);
        ASSERT_TRUE(Play([&] { return run->finished(); }, 60 * 60));
        Play([] { return false; }, 3);
    }
    bool active(const char* path) {
        auto* obj = engine::FindObject(path);
        return obj && obj->activeInHierarchy();
    }
    // The centre of an object's rectangle on the screen.
    engine::Vector2 centreOf(engine::SceneObject& obj) {
        const auto corners = obj.GetComponent<engine::UiRect>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    game::PlayerSkills& skills() { return *Player::Instance->mSkill; }
};

// The start menu's attribute tab, from an input script: the first upgrade of health costs the table's
// 20 coins; with too few coins left for the next the video offer opens and nothing is spent.
TEST_F(PlayerScreensFlow, an_input_script_upgrades_an_attribute_in_the_start_menu) {
    rt().scenes().Load("StartScene");
    Step(2);
    PlayerPrefsKey::AddGameCoins(25 - PlayerPrefsKey::GetGameCoins());
    Script("wait 0.5\ntap PlayButton\nwait 0.2\ntap AttributesTab\nwait 0.2\ntap UpgradeAttribute0\nwait 0.2");
    EXPECT_EQ(PlayerPrefsKey::GetAttributeLevel(PlayerPrefsKey::Attribute::Health), 2);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 5);
    auto* page = engine::FindObjectOfType<game::AttributesContentUI>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->attributUIs[0].levelText->text, "2");
    EXPECT_EQ(page->attributUIs[0].upgradeCoinText->text, "40");
    Script("tap UpgradeAttribute0\nwait 0.2");
    EXPECT_EQ(PlayerPrefsKey::GetAttributeLevel(PlayerPrefsKey::Attribute::Health), 2);
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins(), 5);
    EXPECT_TRUE(active("VideoPanel"));
    ASSERT_TRUE(rt().prefs().Save());
    EXPECT_EQ(rt().prefs().GetInt("AttLevel0"), 2);
}

// In the game scene an input script presses 1 to 6: the wolf's five bar slots cast their skills one
// after the other (each starts its cooldown once), key 6 names no skill. The HUD's skill list around
// the attack button shows the learned claw at level 1.
TEST_F(PlayerScreensFlow, an_input_script_presses_one_to_six_in_the_game_scene) {
    PlayIntoGame();
    ASSERT_TRUE(Player::Instance && Player::Instance->mSkill);
    ASSERT_EQ(skills().skills.size(), 5u);
    const float start = static_cast<float>(now());
    std::string script;
    for (int key = 1; key <= 6; ++key)
        script += "key " + std::to_string(key) + " down\nwait 0.1\nkey " + std::to_string(key) + " up\nwait 1\n";
    Script(script);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_GT(skills().skills[i].cooldownEnd, start) << skills().skills[i].name;
    EXPECT_EQ(skills().current, -1);

    auto* list = engine::FindObjectOfType<game::UISkillList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->skillBarSlots.size(), 5u);
    EXPECT_EQ(list->skillBarSlots[0]->amountText->text, "1");
    EXPECT_TRUE(list->skillBarSlots[1]->unlernedOverlay->activeSelf());  // the sprint is not learned yet
}

// The HUD's menu row opens the skill window, the attribute page, the mini-map and the gear. A click on
// the map sends the wolf to the clicked point (its one teleport) and closes the map; a drag in the gear
// panel moves a carried stack to an empty slot.
TEST_F(PlayerScreensFlow, the_hud_opens_the_screens_and_the_map_teleports_the_animal) {
    PlayIntoGame();
    ASSERT_TRUE(Player::player);
    Script("tap SkillsButton\nwait 0.3");
    EXPECT_TRUE(active("CanvasMain/Panels/SkillPanel"));
    ASSERT_NE(engine::FindObject("CanvasMain/Panels/SkillPanel/SkillList/Content"), nullptr);
    EXPECT_EQ(engine::FindObject("CanvasMain/Panels/SkillPanel/SkillList/Content")->childCount(), 5);
    Script("tap CanvasMain/Panels/SkillPanel/CloseButton\nwait 0.2\ntap AttributesButton\nwait 0.3");
    EXPECT_FALSE(active("CanvasMain/Panels/SkillPanel"));
    EXPECT_TRUE(active("CanvasMain/Panels/AttributesPanel"));
    Script("tap CanvasMain/Panels/AttributesPanel/CloseButton\nwait 0.2\ntap MapButton\nwait 0.3");
    ASSERT_TRUE(active("CanvasMain/Panels/MiniMapPanel"));
    EXPECT_TRUE(active("CanvasMain/Panels/MiniMapPanel/GuidePoint"));

    // Map (180, -90) of a 2048 m world is world (1536, 768).
    ASSERT_NE(engine::FindObject("CanvasMain/Panels/MiniMapPanel/MapView/MapContent/MapImage"), nullptr);
    engine::SceneObject& image = *engine::FindObject("CanvasMain/Panels/MiniMapPanel/MapView/MapContent/MapImage");
    const engine::Vector2 c = centreOf(image);
    const engine::Vector2 size = image.GetComponent<engine::UiRect>()->rect().size();
    const float unit = (image.GetComponent<engine::UiRect>()->GetWorldCorners()[2].x -
                        image.GetComponent<engine::UiRect>()->GetWorldCorners()[0].x) / size.x;
    const engine::Vector2 at{c.x + 180 * unit, c.y - 90 * unit};
    Script("click " + std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y)) + "\nwait 3.5");
    const engine::Vector3 p = Player::player->transform().position();
    EXPECT_NEAR(p.x, 1536, 4);
    EXPECT_NEAR(p.z, 768, 4);
    EXPECT_FALSE(active("CanvasMain/Panels/MiniMapPanel"));

    Script("tap GearButton\nwait 0.3");
    ASSERT_TRUE(active("CanvasMain/Panels/GearPanel"));
    engine::SceneObject& carried = *engine::FindObject("CanvasMain/Panels/GearPanel/Carried");
    ASSERT_EQ(carried.childCount(), 12);
    ASSERT_NE(engine::FindObject("CanvasMain/Panels/GearPanel/Worn"), nullptr);
    EXPECT_EQ(engine::FindObject("CanvasMain/Panels/GearPanel/Worn")->childCount(), 7);
    auto& inventory = *Player::player->GetComponent<game::PlayerInventory>();
    ASSERT_EQ(inventory.slots[1].item.name, "Feather");
    const int amount = inventory.slots[1].amount;
    const engine::Vector2 from = centreOf(carried.child(1));
    const engine::Vector2 to = centreOf(carried.child(8));
    engine::InputFeed::SetMousePosition(from);
    engine::InputFeed::SetMouseButton(0, true);
    Step();
    for (int i = 1; i <= 5; ++i) {
        engine::InputFeed::SetMousePosition(from + (to - from) * (static_cast<float>(i) / 5));
        Step();
    }
    engine::InputFeed::SetMouseButton(0, false);
    Step(2);
    EXPECT_EQ(inventory.slots[1].amount, 0);
    EXPECT_EQ(inventory.slots[8].item.name, "Feather");
    EXPECT_EQ(inventory.slots[8].amount, amount);
}

// A click on the map right on a large rock's middle: the animal ends beside the rock, never inside its
// hollow shell.
TEST_F(PlayerScreensFlow, the_maps_teleport_onto_a_rock_lands_beside_it) {
    PlayIntoGame();
    ASSERT_TRUE(Player::player);
    auto terrain = engine::Terrain::activeTerrain();
    ASSERT_TRUE(terrain);
    const auto props = content::BlockingProps(*terrain->terrainData());
    const content::PropBlock* rock = nullptr;
    // The largest rock in the map's middle part (clicks on the panel's picture reach no further).
    for (const auto& p : props)
        if (!p.round && std::abs(p.base.x - 1024) < 400 && std::abs(p.base.z - 1024) < 400 &&
            (!rock || std::min(p.size.x, p.size.z) > std::min(rock->size.x, rock->size.z)))
            rock = &p;
    ASSERT_TRUE(rock);
    auto inside = [&](engine::Vector3 at) {
        const engine::Vector3 local = engine::Quaternion::Euler(0, rock->yaw, 0).Inverse() * (at - rock->base);
        return std::abs(local.x) < rock->size.x * 0.5f && std::abs(local.z) < rock->size.z * 0.5f;
    };

    Script("tap MapButton\nwait 0.3");
    ASSERT_TRUE(active("CanvasMain/Panels/MiniMapPanel"));
    engine::SceneObject& image = *engine::FindObject("CanvasMain/Panels/MiniMapPanel/MapView/MapContent/MapImage");
    auto* rect = image.GetComponent<engine::UiRect>();
    auto* map = engine::FindObjectOfType<game::TeleportMiniMapClickEvent>();
    ASSERT_TRUE(map);
    const engine::Vector2 c = centreOf(image);
    // Screen pixels per unit of the map.
    const float unit = (rect->GetWorldCorners()[2].x - rect->GetWorldCorners()[0].x) / rect->rect().size().x;
    const engine::Vector3 onMap = map->ConversPosition(rock->base);
    const engine::Vector2 at{std::round(c.x + onMap.x * unit), std::round(c.y + onMap.y * unit)};
    const engine::Vector3 aimed = map->MapToWorld((at - c) / unit);
    ASSERT_TRUE(inside(aimed)) << "the click is on the rock";
    Script("click " + std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y)) + "\nwait 3.5");
    const engine::Vector3 p = Player::player->transform().position();
    EXPECT_FALSE(inside(p)) << p.x << ", " << p.z;
    EXPECT_LT(engine::Vector2::Distance({p.x, p.z}, {rock->base.x, rock->base.z}), std::max(rock->size.x, rock->size.z) + 4)
        << "beside the rock";
}

}  // namespace

namespace {

// The map's picture shows the whole terrain: a point some way across the picture is the point as far
// across the world, for the clicks and for the markers alike.
TEST_F(PlayerScreensFlow, the_maps_picture_and_its_clicks_span_the_whole_terrain) {
    PlayIntoGame();
    Script("tap MapButton\nwait 0.3");
    ASSERT_TRUE(active("CanvasMain/Panels/MiniMapPanel"));
    engine::SceneObject& image = *engine::FindObject("CanvasMain/Panels/MiniMapPanel/MapView/MapContent/MapImage");
    auto* rect = image.GetComponent<engine::UiRect>();
    auto* map = engine::FindObjectOfType<game::TeleportMiniMapClickEvent>();
    ASSERT_TRUE(rect && map);
    const auto corners = rect->GetWorldCorners();  // on screen: bottom left, top left, top right, bottom right
    for (const engine::Vector2 share : {engine::Vector2{0.5f, 0.5f}, {0.8f, 0.3f}, {0.2f, 0.75f}}) {
        SCOPED_TRACE(std::to_string(share.x) + ", " + std::to_string(share.y));
        const engine::Vector2 screen{corners[0].x + (corners[2].x - corners[0].x) * share.x,
                                     corners[0].y + (corners[2].y - corners[0].y) * share.y};
        engine::Vector2 local;
        ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, nullptr, local));
        const engine::Vector3 world = map->MapToWorld(local);
        EXPECT_NEAR(world.x, share.x * map->terrainWidth, 2.0f);
        EXPECT_NEAR(world.z, share.y * map->terrainHight, 2.0f);
        const engine::Vector3 marker = map->ConversPosition(world);
        EXPECT_NEAR(marker.x, local.x, 0.5f);
        EXPECT_NEAR(marker.y, local.y, 0.5f);
    }
}

}  // namespace
