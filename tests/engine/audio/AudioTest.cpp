/*
 * Checks sound playback without hearing it, through what an AudioSource reports: whether it plays,
 * its time, its active voices and its log of plays. The fixture supplies one source and two clips
 * of known length, and tests move the clock with Advance. Mixer tests work on the JSON
 * description, on group lookup and on volumes in decibels. The last test registers a recording
 * AudioOutput to see which starts and stops reach a sound backend.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class AudioPlayback : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        source = &SceneObject::Create("Speaker").AddComponent<AudioSource>();
    }
    AudioSource* source = nullptr;
    AudioClip oneSecond{"Beep", 1.0f};
    AudioClip twoSeconds{"Tune", 2.0f};
};

TEST_F(AudioPlayback, is_playing_ends_after_the_clip_length_divided_by_the_pitch) {
    struct Case {
        float pitch;
        float seconds;
    };
    // The length that counts is the clip's divided by the size of the pitch, whatever its sign: 1
    // s at pitch 2 or -2 lasts 0.5 s, at 0.5 it lasts 2 s.
    for (Case c : {Case{1, 1}, Case{2, 0.5f}, Case{0.5f, 2}, Case{-2, 0.5f}}) {
        SCOPED_TRACE(c.pitch);
        source->pitch = c.pitch;
        source->clip = oneSecond;
        source->Play();
        // Looks 0.05 s before the expected end and 0.05 s after it, which leaves room for the end
        // falling between two frames.
        Advance(c.seconds - 0.05f);
        EXPECT_TRUE(source->isPlaying());
        Advance(0.1f);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(source->time(), 0.0f);
    }
}

TEST_F(AudioPlayback, a_looping_clip_plays_until_stopped_and_its_time_wraps) {
    source->clip = oneSecond;
    source->loop = true;
    source->Play();
    Advance(2.5f);
    EXPECT_TRUE(source->isPlaying());
    // After 2.5 s the 1 s clip has wrapped twice and stands at 0.5; the tolerance covers whole
    // frames not adding up to exactly 2.5 s.
    EXPECT_NEAR(source->time(), 0.5f, 0.05f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlayback, play_restarts_the_main_voice_while_one_shots_overlap_and_stop_ends_all) {
    source->clip = twoSeconds;
    source->Play();
    Advance(0.5f);
    // A second Play restarts the one main voice instead of adding another, whereas one-shots each
    // get a voice of their own.
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(source->activeVoices(), 1);

    source->volume = 0.5f;
    source->PlayOneShot(&oneSecond, 0.5f);
    source->PlayOneShot(&oneSecond);
    EXPECT_EQ(source->activeVoices(), 3);
    // The one-shots last 1 s and are over after 1.2 s, while the main voice is at 1.2 s of 2.
    Advance(1.2f);
    EXPECT_EQ(source->activeVoices(), 1);  // the one-shots ended, the main voice goes on

    ASSERT_EQ(source->plays().size(), 4u);
    const auto& log = source->plays();
    EXPECT_FALSE(log[1].oneShot);
    EXPECT_TRUE(log[2].oneShot);
    EXPECT_EQ(log[2].clipName, "Beep");
    // The logged volume is the source's volume times the one-shot's scale: 0.5 * 0.5 = 0.25 here,
    // and 0.5 * 1 for the call without a scale.
    EXPECT_FLOAT_EQ(log[2].volume, 0.25f);
    EXPECT_FLOAT_EQ(log[3].volume, 0.5f);
    EXPECT_NEAR(log[1].time - log[0].time, 0.5, 0.02);

    source->PlayOneShot(&oneSecond);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlayback, a_muted_source_logs_its_plays_at_volume_zero) {
    source->mute = true;
    // Muting does not suppress the play: it is still recorded, only with volume 0.
    source->PlayOneShot(&oneSecond);
    ASSERT_EQ(source->plays().size(), 1u);
    EXPECT_EQ(source->plays()[0].volume, 0.0f);
}

TEST_F(AudioPlayback, a_disabled_source_plays_nothing_and_disabling_stops_it) {
    source->clip = oneSecond;
    source->Play();
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    source->PlayOneShot(&oneSecond);
    EXPECT_FALSE(source->isPlaying());
    // Only the first Play counts. The two attempts on the disabled source are warned about but
    // leave no record.
    EXPECT_EQ(source->plays().size(), 1u);
    EXPECT_TRUE(LoggedContaining("disabled audio source"));

    // With playOnAwake set, enabling the source starts the clip without a call to Play.
    source->playOnAwake = true;
    source->setEnabled(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioPlayback, play_without_a_clip_and_one_shot_of_null_play_nothing) {
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->plays().empty());
    EXPECT_TRUE(LoggedContaining("null AudioClip"));
}

TEST_F(AudioPlayback, the_play_log_keeps_only_the_latest_plays) {
    AudioClip tick("Tick", 0.0f);
    // Ten plays more than the log can hold; its size must stop at the limit, so a long session
    // does not grow it without end.
    for (std::size_t i = 0; i < AudioSource::kMaxPlayRecords + 10; ++i) source->PlayOneShot(&tick);
    EXPECT_EQ(source->plays().size(), AudioSource::kMaxPlayRecords);
}

// Parses into a mixer made for this one call, so nothing from one malformed document can influence
// the next.
void readMixer(const char* json) {
    AudioMixer mixer;
    mixer.FromJson(nlohmann::json::parse(json));
}

TEST_F(AudioPlayback, mixer_set_float_refuses_an_unknown_name_and_changes_nothing) {
    AudioMixer mixer;
    mixer.AddParameter("MusicVolume", -3);
    float value = 42;
    // Names are case-sensitive. A failed SetFloat does not create the parameter, and a failed
    // GetFloat leaves the caller's variable as it was, which is why it starts at the otherwise
    // unused 42.
    EXPECT_FALSE(mixer.SetFloat("musicvolume", 5));
    EXPECT_FALSE(mixer.GetFloat("musicvolume", value));
    EXPECT_EQ(value, 42);
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -3);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -40));
    mixer.GetFloat("MusicVolume", value);
    EXPECT_EQ(value, -40);
}

TEST_F(AudioPlayback, mixer_finds_groups_by_the_start_of_their_path_or_of_a_segment_in_order) {
    AudioMixer mixer;
    mixer.FromJson(nlohmann::json::parse(
        R"({"parameters": {"SoundVolume": 0}, "groups": ["Master", "Master/Sound", "Master/Music", "Master/Sound/Steps"]})"));
    auto paths = [&](std::string_view sub) {
        std::vector<std::string> out;
        for (auto* g : mixer.FindMatchingGroups(sub)) out.push_back(g->path());
        return out;
    };
    // A match must begin at the start of the path or just after a slash. Steps is found because
    // Sound begins a segment further up its path, while "ound" starts inside a segment and finds
    // nothing.
    EXPECT_EQ(paths("Sound"), (std::vector<std::string>{"Master/Sound", "Master/Sound/Steps"}));
    EXPECT_EQ(paths("Master/Mu"), (std::vector<std::string>{"Master/Music"}));
    EXPECT_EQ(paths("Master").size(), 4u);
    EXPECT_TRUE(paths("sound").empty());
    EXPECT_TRUE(paths("ound").empty());
    auto* sound = mixer.FindMatchingGroups("Sound").front();
    EXPECT_EQ(sound->name(), "Sound");
    EXPECT_EQ(&sound->audioMixer(), &mixer);
}

TEST_F(AudioPlayback, malformed_clip_and_mixer_json_is_refused) {
    for (const char* json : {R"({"length": -1})", R"({"length": "long"})"}) {
        SCOPED_TRACE(json);
        AudioClip clip;
        EXPECT_THROW(clip.FromJson(nlohmann::json::parse(json)), std::exception);
    }
    for (const char* json : {R"({"parameters": {"A": "loud"}})", R"({"parameters": [1]})", R"({"groups": "Master"})",
                             R"({"groups": [""]})", R"({"groups": [3]})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(readMixer(json), std::exception);
    }
}

TEST_F(AudioPlayback, a_group_plays_at_the_sum_of_the_volume_parameters_along_its_path) {
    AudioMixer mixer;
    mixer.FromJson(nlohmann::json::parse(
        R"({"parameters": {"MasterVolume": -6, "SoundVolume": -10}, "groups": ["Master", "Master/Sound", "Master/Music"]})"));
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb(*mixer.FindMatchingGroups("Master").front()), -6);
    // Decibels add up along the path, each segment contributing the parameter named after it plus
    // "Volume": Master -6 and Sound -10 give -16. A segment without such a parameter adds 0.
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb(*mixer.FindMatchingGroups("Sound").front()), -16);
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb(*mixer.FindMatchingGroups("Music").front()), -6);  // no MusicVolume
    mixer.SetFloat("SoundVolume", -80);
    // The sum is not limited at -80: -6 and -80 give -86.
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb(*mixer.FindMatchingGroups("Sound").front()), -86);
}

// What a sound backend is told: each voice started, with the one-shot's scale, and each stop.
struct RecordingOutput : AudioOutput {
    std::vector<std::string> events;
    void Started(AudioSource&, AudioClip& clip, bool oneShot, float scale) override {
        // Three characters are enough to compare scales as text: 0.5 becomes "0.500000" and is cut
        // to "0.5".
        events.push_back((oneShot ? "shot " : "play ") + clip.name() + " " + std::to_string(scale).substr(0, 3));
    }
    void Stopped(AudioSource&) override { events.push_back("stop"); }
};

TEST_F(AudioPlayback, a_sound_backend_hears_of_every_voice_started_and_stopped) {
    RecordingOutput out;
    // The output is registered by pointer to a local variable, so it has to be unregistered before
    // the test returns; otherwise a later stop, such as one during teardown, would reach a dead
    // object.
    AudioOutput::setCurrent(&out);
    source->clip = &twoSeconds;
    source->Play();
    source->PlayOneShot(&oneSecond, 0.5f);
    source->PlayOneShot(nullptr);  // refused: nothing to hear
    source->setEnabled(false);     // stops
    source->Play();                // refused on a disabled source
    AudioOutput::setCurrent(nullptr);
    // Disabling ends the main voice and the one-shot together, and the backend hears a single stop
    // for the source, not one per voice.
    EXPECT_EQ(out.events, (std::vector<std::string>{"play Tune 1.0", "shot Beep 0.5", "stop"}));
}

}  // namespace

