/*
 * Builds a HUD by hand, pushes named values and panel names into it, and reads back texts, bar
 * fills and active flags. The fixture hands the HUD its references before the first Step, and the
 * tests work through the one hud pointer. The last test destroys the HUD's object and expects the
 * static Instance to read as empty.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Script/UI/GameSceneUI.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

using game::GameSceneUI;

namespace {

// A bare HUD with its card's texts and bars, and two panels under its panel root.
class GameSceneUIFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto& obj = engine::SceneObject::Create("HUD");
        hud = &obj.AddComponent<GameSceneUI>();
        hud->playerLevel = engine::SceneObject::Create("Level", &obj).AddComponent<engine::Text>();
        hud->bloodBarText = engine::SceneObject::Create("HealthText", &obj).AddComponent<engine::Text>();
        hud->PlayerHealth = engine::SceneObject::Create("Health", &obj).AddComponent<engine::Image>();
        hud->playerExpText = engine::SceneObject::Create("ExpText", &obj).AddComponent<engine::Text>();
        hud->PlayerLevelExp = engine::SceneObject::Create("Exp", &obj).AddComponent<engine::Image>();
        auto& panels = engine::SceneObject::Create("Panels", &obj);
        hud->panelRoot = panels;
        // MiniMapPanel is never assigned here, so when a test finds hud->MiniMapPanel set, the HUD
        // has looked the child up by name under panelRoot. Both panels start inactive, so a true
        // active flag can only come from a later call.
        engine::SceneObject::Create("MiniMapPanel", &panels).SetActive(false);
        engine::SceneObject::Create("SomethingElse", &panels).SetActive(false);
        Step();
    }
    GameSceneUI* hud = nullptr;
};

TEST_F(GameSceneUIFixture, pushed_values_show_in_their_shortest_form_and_fill_their_bars) {
    const struct {
        const char* name;
        float current, max;
        const char* text;
        // Expected share of max, taken from the value before the text cuts it: 57.9 of 120 fills
        // 0.4825 although the text reads 57.
        float fill;
    } cases[] = {
        {"Health", 0.4f, 100, "1/100", 0.004f},  // a sliver of health still reads 1
        {"Health", 0, 100, "0/100", 0},
        {"Health", 57.9f, 120, "57/120", 57.9f / 120},
        {"LevelExp", 12.5f, 100, "12.5/100", 0.125f},
        {"LevelExp", 5, 360, "5/360", 5.0f / 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        hud->UpdateData(c.name, c.current, c.max);
        const bool health = std::string(c.name) == "Health";
        EXPECT_EQ((health ? hud->bloodBarText : hud->playerExpText)->text, c.text);
        EXPECT_FLOAT_EQ((health ? hud->PlayerHealth : hud->PlayerLevelExp)->fillAmount(), c.fill);
    }
    // Health beyond the int range (a tampered level or asset) or not a number never overflows the text.
    hud->UpdateData("Health", 3e9f, 100);
    // Eleven characters cover the ten digits and the slash: 3e9 is capped at 2000000000, which
    // still fits a 32-bit int. The part after the slash is not checked.
    EXPECT_EQ(hud->bloodBarText->text.substr(0, 11), "2000000000/");
    hud->UpdateData("Health", std::nanf(""), 100);
    EXPECT_EQ(hud->bloodBarText->text, "0/100");
    // The level text shows the current value alone; the max of 50 does not appear in it.
    hud->UpdateData("Level", 7, 50);
    EXPECT_EQ(hud->playerLevel->text, "7");
    hud->UpdateData("Mana", 3, 100);  // the HUD shows no mana
    EXPECT_EQ(hud->playerLevel->text, "7");
}

TEST_F(GameSceneUIFixture, a_panel_content_puts_under_the_panel_root_opens_by_its_name) {
    ASSERT_TRUE(hud->MiniMapPanel);
    hud->ShowPanel("MiniMapPanel");
    EXPECT_TRUE(hud->MiniMapPanel->activeSelf());
    hud->HidePanel("MiniMapPanel");
    EXPECT_FALSE(hud->MiniMapPanel->activeSelf());
    // Only the listed names are panels of the HUD.
    hud->ShowPanel("SomethingElse");
    EXPECT_FALSE(hud->panelRoot->FindChild("SomethingElse")->activeSelf());
}

TEST_F(GameSceneUIFixture, the_hud_is_absent_once_its_scene_object_is_gone) {
    EXPECT_EQ(GameSceneUI::Instance.get(), hud);
    engine::Destroy(hud->sceneObject());
    Step();
    EXPECT_FALSE(GameSceneUI::Instance);
}

}  // namespace
