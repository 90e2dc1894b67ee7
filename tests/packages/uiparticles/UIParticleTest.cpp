/*
 * Starts UI effects through their parent object and steps past a second, by which time the
 * one-shot has run out while the looping one plays until Stop().
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "packages/uiparticles/UIParticle.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using UIParticleTest = testing_support::EngineFixture;

TEST_F(UIParticleTest, play_all_starts_every_effect_below_and_a_one_shot_ends_by_itself) {
    auto& panel = SceneObject::Create("EffectPanel");
    auto& burst = SceneObject::Create("Burst", &panel).AddComponent<uiparticles::UIParticle>();
    auto& glow = SceneObject::Create("Glow", &panel).AddComponent<uiparticles::UIParticle>();
    glow.loop = true;
    Step();
    uiparticles::UIParticle::PlayAll(panel);
    EXPECT_TRUE(burst.isPlaying());
    // With scaled time standing still, the burst can end only by counting unscaled time.
    Time::setTimeScale(0);
    Step(70);  // over a second of real time
    EXPECT_FALSE(burst.isPlaying());
    EXPECT_TRUE(glow.isPlaying());
    glow.Stop();
    EXPECT_FALSE(glow.isPlaying());
}

}  // namespace
