/*
 * Spawns the wolf in a content world, compares its footstep source's mixer group with the audio
 * manager's, then walks it to count the sounds played.
 */
#include <gtest/gtest.h>

#include "Script/Skill/AudioManager.h"
#include "e2e/ContentWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "packages/animal/Footsteps.h"

namespace {
using namespace engine;

class AnimalWiring : public animal_test::ContentWorld {};

// The game hands the package its audio service's sound group: the wolf's steps play through it.
TEST_F(AnimalWiring, footsteps_play_through_the_sound_group_of_the_audio_service) {
    Open();
    SceneObject& wolf = Spawn("GameScene/Animal0", 20, 32);
    Step(2);
    auto* steps = wolf.GetComponent<animal::Footsteps>();
    ASSERT_NE(steps, nullptr);
    ASSERT_TRUE(game::AudioManager::main);
    // Checked apart from the comparison below, which two null groups would also pass.
    EXPECT_NE(steps->source->outputAudioMixerGroup.get(), nullptr);
    EXPECT_EQ(steps->source->outputAudioMixerGroup.get(), game::AudioManager::main->GetSoundMixer());
    InputFeed::SetAxis("Horizontal", 1);
    Advance(4);
    InputFeed::ClearAxis("Horizontal");
    // A lower bound, so the test does not depend on the exact stride timing.
    EXPECT_GE(steps->source->plays().size(), 3u);
}

}  // namespace
