/*
 * Checks the timing rules of the tweens first through a scale tween, whose value can be read as
 * elapsed time, and then the property that each other kind of tween writes. Objects are built
 * switched off, given their tweens and settings, and then activated, because activation starts the
 * play and applies the first value at once. After that, Step moves time on, and the expected
 * values follow from the number of frames divided by 60.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <type_traits>

#include "Script/Skill/XTweenAlpha.h"
#include "Script/Skill/XTweenColor.h"
#include "Script/Skill/XTweenFOV.h"
#include "Script/Skill/XTweenHeight.h"
#include "Script/Skill/XTweenRotation.h"
#include "Script/Skill/XTweenSize.h"
#include "Script/Skill/XTweenWidth.h"
#include "Script/Skill/XTweenPosition.h"
#include "Script/Skill/XTweenScale.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"
#include "support/EngineFixture.h"

using namespace engine;
using game::XTweener;

namespace {

// Frames are 1/60 s; a tween from scale 0 to 1 over 1 s shows the elapsed fraction as its scale.
class XTweenerTest : public testing_support::EngineFixture {
protected:
    SceneObject* tip = nullptr;
    game::XTweenScale* tween = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        tip = &SceneObject::Create("Tip");
        // Left off so that each test can change the delay, duration or style before the play
        // begins.
        tip->SetActive(false);
        tween = &tip->AddComponent<game::XTweenScale>();
        tween->from = {0, 0, 0};
        tween->to = {1, 1, 1};
    }
    // One axis is enough, because from and to are the same on all three.
    float scale() const { return tip->transform().localScale().x; }
    // A switched-off card on a canvas, its rectangle at (100, 50).
    SceneObject& Card() {
        auto& canvas = SceneObject::Create("Canvas").AddComponent<Canvas>();
        auto& card = SceneObject::Create("Card", &canvas.sceneObject());
        card.SetActive(false);
        card.AddComponent<UiRect>().setAnchoredPosition({100, 50});
        return card;
    }
    // Call this before the card is switched on, since the offsets count from where the card stands
    // at that moment.
    game::XTweenPosition& RelativeMove(SceneObject& card, Vector3 from, Vector3 to) {
        auto& move = card.AddComponent<game::XTweenPosition>();
        move.relativeToObject = true;
        move.from = from;
        move.to = to;
        return move;
    }
};

TEST_F(XTweenerTest, a_once_tween_starts_at_once_ends_exactly_switches_off_and_replays) {
    tip->SetActive(true);
    EXPECT_EQ(scale(), 0);
    Step(30);
    EXPECT_NEAR(scale(), 0.5f, 0.02f);
    // 62 frames in all, two past the end at 60, so that rounding in the summed frame times cannot
    // leave the tween unfinished.
    Step(32);
    EXPECT_EQ(scale(), 1);
    EXPECT_FALSE(tween->enabled());
    // Switching the tween on again plays it from the start instead of resuming at the end value.
    tween->setEnabled(true);
    EXPECT_EQ(scale(), 0);
    Step(15);
    EXPECT_NEAR(scale(), 0.25f, 0.02f);
}

TEST_F(XTweenerTest, frames_count_at_most_a_fifth_of_a_second_and_time_scale_rules) {
    tip->SetActive(true);
    Step();
    float before = scale();
    // A single frame of half a second moves the tween by only 0.2, the most that one frame may
    // count.
    rt().Step(0.5f);
    EXPECT_NEAR(scale() - before, 0.2f, 1e-4f);

    Time::setTimeScale(0);  // paused: the default tween still runs
    // Six frames add 0.1 to the 0.2 above, which makes 0.3 although scaled time stands still.
    Step(6);
    EXPECT_NEAR(scale() - before, 0.3f, 1e-3f);
    tween->ignoreTimescale = false;
    float paused = scale();
    Step(10);
    EXPECT_EQ(scale(), paused);
}

TEST_F(XTweenerTest, a_start_delay_holds_the_start_value) {
    tween->startDelay = 0.5f;
    tip->SetActive(true);
    // 29 frames are about 0.483 s, just short of the delay of 0.5 s.
    Step(29);
    EXPECT_EQ(scale(), 0);
    // 60 frames are 1 s; less the delay, the tween has played for 0.5 s.
    Step(31);
    EXPECT_NEAR(scale(), 0.5f, 0.03f);
}

TEST_F(XTweenerTest, zero_duration_applies_the_end_every_frame_and_never_ends) {
    tween->duration = 0;
    tip->SetActive(true);
    Step(3);
    EXPECT_EQ(scale(), 1);
    EXPECT_TRUE(tween->enabled());
    // A scale set from outside lasts only until the next frame, because the tween writes its end
    // value again.
    tip->transform().setLocalScale({5, 5, 5});
    Step();
    EXPECT_EQ(scale(), 1);
}

TEST_F(XTweenerTest, loop_restarts_and_ping_pong_comes_back) {
    tween->playStyle = XTweener::Style::Loop;
    tip->SetActive(true);
    // 90 frames are 1.5 s: one full round, then half of the next.
    Step(90);
    EXPECT_NEAR(scale(), 0.5f, 0.03f);
    EXPECT_TRUE(tween->enabled());

    tween->playStyle = XTweener::Style::PingPong;
    // Off and on again begins a fresh play at 0. Had it gone on from 0.5, the 90 frames below
    // would end at 0 instead of half way down.
    tween->setEnabled(false);
    tween->setEnabled(true);
    Step(60 + 30);
    EXPECT_NEAR(scale(), 0.5f, 0.03f);
    float down = scale();
    Step();
    EXPECT_LT(scale(), down);  // on the way back
    // With the next line this makes 161 frames since the restart. The turn at the bottom is at
    // 120, so the tween is about 0.68 of the way up its third leg.
    Step(40);
    Step(30);
    EXPECT_GT(scale(), 0.2f);  // going up again
    EXPECT_EQ(tween->reverse, 1);
}

TEST_F(XTweenerTest, position_tweens_move_the_anchored_position_and_alpha_tweens_the_graphic) {
    SceneObject& card = Card();
    auto& rect = *card.GetComponent<UiRect>();
    auto& image = card.AddComponent<Image>();
    RelativeMove(card, {0, 0, 0}, {0, 200, 0});
    auto& fade = card.AddComponent<game::XTweenAlpha>();
    fade.from = 1;
    fade.to = 0;
    card.SetActive(true);
    // The start offset is zero, so switching on leaves the card where it stood.
    EXPECT_EQ(rect.anchoredPosition(), Vector2(100, 50));
    Step(62);
    EXPECT_EQ(rect.anchoredPosition(), Vector2(100, 250));
    EXPECT_EQ(image.color.a, 0);
}

// A relative tween takes its offsets from where the object stood when it was switched on: the first
// frame of its first play shows start + from, and it ends at start + to (once, not twice).
TEST_F(XTweenerTest, a_relative_position_tween_ends_at_its_start_plus_to_on_its_first_play) {
    SceneObject& card = Card();
    auto& rect = *card.GetComponent<UiRect>();
    auto& move = RelativeMove(card, {0, 50, 0}, {0, 200, 0});
    card.SetActive(true);
    // 50 + 50: the `from` offset is applied on activation, before any frame has run.
    EXPECT_EQ(rect.anchoredPosition(), Vector2(100, 100));
    Step();
    // The way from offset 50 to offset 200 is 150 units in 60 frames, so one frame adds 2.5.
    EXPECT_NEAR(rect.anchoredPosition().y, 100 + 150.0f / 60, 0.01f);
    Step(62);
    EXPECT_EQ(rect.anchoredPosition(), Vector2(100, 250));
    EXPECT_FALSE(move.enabled());
}

// Every tween of one value goes from its `from` to its `to` on the property it names: half way after
// half its duration, exactly `to` at its end.
TEST_F(XTweenerTest, each_value_tween_moves_its_own_property_from_from_to_to) {
    // One row per tween: `add` puts the configured tween on an object and `read` fetches the value
    // it should move.
    struct Case {
        const char* kind;
        std::function<void(SceneObject&)> add;
        std::function<float(SceneObject&)> read;
        float from, to;
    };
    // The pointer only carries the tween's type and is never dereferenced, so the rows can pass a
    // typed null. The inner lambda copies from and to because it outlives this call.
    auto tween = [](auto* kind, float from, float to) {
        return [=](SceneObject& o) {
            using T = std::remove_pointer_t<decltype(kind)>;
            auto& t = o.AddComponent<T>();
            if constexpr (std::is_same_v<decltype(t.from), float>) {
                t.from = from;
                t.to = to;
            } else if constexpr (std::is_same_v<decltype(t.from), Color>) {
                // Only red varies, which is why the colour row reads r.
                t.from = Color{from, 0, 0, 1};
                t.to = Color{to, 0, 0, 1};
            } else if constexpr (std::is_same_v<decltype(t.from), Vector2>) {
                t.from = {from, from};
                t.to = {to, to};
            } else {
                t.from = {from, from, from};
                t.to = {to, to, to};
            }
        };
    };
    const Case cases[] = {
        {"rotation", tween(static_cast<game::XTweenRotation*>(nullptr), 10, 50),
         [](SceneObject& o) { return o.transform().eulerAngles().y; }, 10, 50},
        {"size", tween(static_cast<game::XTweenSize*>(nullptr), 20, 60),
         [](SceneObject& o) { return o.GetComponent<UiRect>()->rect().height; }, 20, 60},
        {"width", tween(static_cast<game::XTweenWidth*>(nullptr), 20, 60),
         [](SceneObject& o) { return o.GetComponent<UiRect>()->rect().width; }, 20, 60},
        {"height", tween(static_cast<game::XTweenHeight*>(nullptr), 20, 60),
         [](SceneObject& o) { return o.GetComponent<UiRect>()->rect().height; }, 20, 60},
        {"alpha", tween(static_cast<game::XTweenAlpha*>(nullptr), 1, 0),
         [](SceneObject& o) { return o.GetComponent<Image>()->color.a; }, 1, 0},
        {"colour", tween(static_cast<game::XTweenColor*>(nullptr), 0, 1),
         [](SceneObject& o) { return o.GetComponent<Image>()->color.r; }, 0, 1},
        {"field of view", tween(static_cast<game::XTweenFOV*>(nullptr), 40, 80),
         [](SceneObject& o) { return o.GetComponent<Camera>()->fieldOfView; }, 40, 80},
    };
    auto& canvas = SceneObject::Create("Canvas").AddComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto& o = SceneObject::Create(c.kind, &canvas.sceneObject());
        o.SetActive(false);
        // 100 lies outside the 20 to 60 of the size rows, so the first check passes only if the
        // tween has really written its `from`.
        o.AddComponent<UiRect>().setSizeDelta({100, 100});
        o.AddComponent<Image>();
        o.AddComponent<Camera>();
        // Added after the rectangle, image and camera and before activation, so its target is
        // there when it starts.
        c.add(o);
        o.SetActive(true);
        EXPECT_NEAR(c.read(o), c.from, 1e-3f);
        Step(30);
        // The tolerance is 3% of the range, a little under two frames; fabs keeps it positive for
        // alpha, which falls from 1 to 0.
        EXPECT_NEAR(c.read(o), (c.from + c.to) / 2, std::fabs(c.to - c.from) * 0.03f);
        Step(32);
        EXPECT_NEAR(c.read(o), c.to, 1e-3f);
    }
}

}  // namespace
