/*
 * Checks two widgets through the components they drive: a progress bar that passes its clamped
 * amount to the Image on its own object, and a slider that writes its value into a Text it has
 * been given.
 */
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "packages/uiwidgets/ExtendedSlider.h"
#include "packages/uiwidgets/ProgressBar.h"
#include "packages/uiwidgets/Tab.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using UiWidgetsTest = testing_support::EngineFixture;

TEST_F(UiWidgetsTest, progress_bar_clamps_its_fill_into_the_image) {
    auto& obj = SceneObject::Create("Bar");
    auto& img = obj.AddComponent<Image>();
    auto& bar = obj.AddComponent<uiwidgets::ProgressBar>();
    bar.setFillAmount(0.25f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.25f);
    bar.setFillAmount(3);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1);
    bar.setFillAmount(-1);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0);
    EXPECT_EQ(img.type, Image::Type::Filled);
}

TEST_F(UiWidgetsTest, extended_slider_shows_its_value_before_listeners_run) {
    auto& obj = SceneObject::Create("Quality");
    auto& label = SceneObject::Create("Value", &obj).AddComponent<Text>();
    auto& slider = obj.AddComponent<uiwidgets::ExtendedSlider>();
    slider.valueText = &label;
    slider.setMaxValue(3);
    slider.setWholeNumbers(true);
    std::string seen;
    // Copies the label at the moment of the event, so "2" proves the text was updated before the
    // listener ran.
    slider.onValueChanged.AddListener([&](float) { seen = label.text; });
    slider.setValue(2);
    EXPECT_EQ(seen, "2");
    slider.SetValueWithoutNotify(1);
    EXPECT_EQ(label.text, "1");
    // The silent change updated the label to "1" but ran no listener, so the copy still holds the
    // earlier value.
    EXPECT_EQ(seen, "2");
}

}  // namespace
