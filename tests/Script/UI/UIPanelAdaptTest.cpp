/*
 * Drives UI components on scene objects built in code and checks the scales, strings and colours
 * they produce. Panel and background scales are read after a Step, with the screen resolution set
 * beforehand. Slider text and tab colours are mostly read straight after the call that changes
 * them, so those updates must happen within the call and not wait for a frame.
 */
#include <gtest/gtest.h>

#include "Script/UI/BackgroundScale.h"
#include "Script/UI/SliderAmountLegacyText.h"
#include "Script/UI/ToggleGroupController.h"
#include "Script/UI/ToggleText.h"
#include "Script/UI/UIPanelAdapt.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using WidgetsTest = testing_support::EngineFixture;

TEST_F(WidgetsTest, panel_adapt_scales_by_screen_aspect) {
    struct Case {
        int w, h;
        float designAspect, scale;
    };
    // The expected scale runs from 0.5 on a square screen to 1 at the design aspect and stays at 1
    // beyond it. For 1440 x 1080 the aspect is 1.3333, which is 0.3333 / 0.7778 = 0.4286 of the
    // way, so about 0.714.
    const Case cases[] = {
        {1440, 1080, 1.7777778f, 0.5f + 0.5f * (0.33333f / 0.77778f)},
        {1920, 1080, 1.7777778f, 1},
        {2400, 1080, 1.7777778f, 1},
        {1080, 1080, 1.7777778f, 0.5f},
        {1440, 1080, 1.0f, 1},  // no range to scale over
    };
    for (const auto& c : cases) {
        Screen::SetResolution(c.w, c.h);
        auto& panel = SceneObject::Create("Panel");
        auto& adapt = panel.AddComponent<game::UIPanelAdapt>();
        adapt.DesignAspect = c.designAspect;
        Step();
        EXPECT_NEAR(panel.transform().localScale().x, c.scale, 1e-3f) << c.w << "x" << c.h;
        EXPECT_EQ(panel.transform().localScale().z, 1);
    }
}

TEST_F(WidgetsTest, background_widens_on_a_wider_screen) {
    Screen::SetResolution(2400, 1080);
    auto& canvas = SceneObject::Create("Canvas");
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1920, 1080};
    auto& bg = SceneObject::Create("Bg", &canvas);
    auto& fit = canvas.AddComponent<game::BackgroundScale>();
    fit.IsSetBg = true;
    fit.BgTrans = &bg;
    fit.canvasScaler = &scaler;
    Step();
    // 2400 / 1920 = 1.25 at an unchanged height; unlike the adapted panel, the background's z
    // scales too.
    EXPECT_NEAR(bg.transform().localScale().x, 1.25f, 1e-5f);
    EXPECT_NEAR(bg.transform().localScale().z, 1.25f, 1e-5f);
}

TEST_F(WidgetsTest, slider_amount_text_shows_whole_percentages_or_value_over_maximum) {
    auto& obj = SceneObject::Create("Volume");
    auto& text = obj.AddComponent<Text>();
    auto& slider = obj.AddComponent<Slider>();
    auto& amount = obj.AddComponent<game::SliderAmountLegacyText>();
    amount.Suffix = "%";
    slider.setValue(0.25f);
    Step();
    EXPECT_EQ(text.text, "25%");
    slider.setValue(0.999f);
    EXPECT_EQ(text.text, "99%");  // cut, not rounded
    amount.Rate = false;
    // The maximum goes up first, so that 3 lies within the slider's range when it is set.
    slider.setMaxValue(10);
    slider.setValue(3);
    EXPECT_EQ(text.text, "3 / 10");
    amount.Rate = true;
    // A zero maximum leaves no ratio to compute; the text must still be a plain 0%.
    slider.setMaxValue(0);
    amount.SetAmountText(0);
    EXPECT_EQ(text.text, "0%");
}

TEST_F(WidgetsTest, tabs_open_on_the_first_and_labels_take_the_tab_colour) {
    auto& bar = SceneObject::Create("Tabs");
    // The bar stays inactive until tabs, group and label are wired, so activation finds everything
    // in place.
    bar.SetActive(false);
    auto& group = bar.AddComponent<ToggleGroup>();
    std::vector<uiwidgets::Tab*> tabs;
    for (int i = 0; i < 3; ++i) {
        auto& t = SceneObject::Create("Tab" + std::to_string(i), &bar).AddComponent<uiwidgets::Tab>();
        t.setGroup(&group);
        tabs.push_back(&t);
    }
    // The last tab starts on, so the checks below prove that opening moves the selection to the
    // first.
    tabs[2]->SetIsOnWithoutNotify(true);
    auto& controller = bar.AddComponent<game::ToggleGroupController>();
    for (auto* t : tabs) controller.tabs.emplace_back(t);
    auto& label = SceneObject::Create("Label", &bar).AddComponent<Text>();
    auto& colour = SceneObject::Create("LabelColour", &bar).AddComponent<game::ToggleText>();
    colour.TargetText = &label;
    colour.TabText = tabs[0];
    tabs[0]->activeTextColor = {1, 0.5f, 0, 1};
    tabs[0]->onValueChanged.AddListener([&](bool on) { colour.OnValueChanged(on); });
    bar.SetActive(true);
    EXPECT_TRUE(tabs[0]->isOn());
    EXPECT_FALSE(tabs[1]->isOn());
    EXPECT_FALSE(tabs[2]->isOn());
    EXPECT_EQ(label.color, (Color{1, 0.5f, 0, 1}));
    // Turning on the second tab makes the group turn off the first, whose listener then paints the
    // label white.
    tabs[1]->setIsOn(true);
    EXPECT_EQ(label.color, Color::white());
}

}  // namespace
