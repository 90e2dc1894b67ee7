/*
 * Runs image and canvas group fades frame by frame and checks the value reached, the completion
 * callback and which clock drives the fade.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "packages/fade/Fade.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class FadeTest : public testing_support::EngineFixture {
protected:
    Image* image = nullptr;
    CanvasGroup* group = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        auto& obj = SceneObject::Create("Fader");
        image = &obj.AddComponent<Image>();
        group = &obj.AddComponent<CanvasGroup>();
        image->color = {0, 0, 0, 0};
    }
};

TEST_F(FadeTest, an_image_fades_over_real_time_and_reports_once) {
    int done = 0;
    Time::setTimeScale(0);  // a paused game still fades
    fade::FadeImage(*image, {0, 0, 0, 1}, 0.5f, [&] { ++done; });
    // 15 of the 30 frames that 0.5 s takes, so alpha is halfway from 0 to 1.
    Step(15);  // a quarter second of real time
    EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
    EXPECT_TRUE(fade::IsFading(*image));
    Step(20);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(fade::IsFading(*image));
}

TEST_F(FadeTest, a_new_fade_replaces_the_running_one_and_zero_duration_applies_at_once) {
    int first = 0, second = 0;
    fade::FadeCanvasGroup(*group, 0, 1.0f, [&] { ++first; });
    Step(6);
    fade::FadeCanvasGroup(*group, 0.5f, 0.0f, [&] { ++second; });
    // Checked without a step: a zero duration sets the value and calls back inside the call.
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_EQ(second, 1);
    // Two seconds, longer than the replaced fade's one, so a survivor would have moved alpha and
    // raised first.
    Step(120);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_EQ(first, 0);
    // Scaled time, when asked, stops with the game.
    Time::setTimeScale(0);
    // The final false selects scaled time, which stands still at scale 0.
    fade::FadeCanvasGroup(*group, 1, 0.1f, {}, false);
    Step(30);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
}

}  // namespace
