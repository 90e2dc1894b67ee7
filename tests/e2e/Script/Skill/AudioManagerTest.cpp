/*
 * Checks the sound service as the real content wires it, by calling AudioManager and reading back
 * the play records, active voices and mixer values of its sources. SetUp registers the content,
 * loads a scene holding the long-lived services and runs a frame before it keeps the pointer the
 * tests use. Sounds asked for by name are recorded as one-shots, while clips handed over directly
 * are recorded as normal plays, so the one-shot flag tells which way a sound was started.
 */
#include <gtest/gtest.h>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skill/ButtonSound.h"
#include "content/Content.h"
#include "content/FirstSceneServices.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

using game::AudioManager;

namespace {

// The first scene's services, built from the real content.
class AudioService : public testing_support::EngineFixture {
protected:
    // The content has to be registered before the scene's build adds the services made from it. A
    // fatal failure here makes gtest skip the test body, so the tests can use audio without a null
    // check.
    void SetUp() override {
        EngineFixture::SetUp();
        content::RegisterAll();
        engine::Scenes::Register({"AudioTestFirst", [](engine::Scene&) { content::AddLongLivedServices(); }, {}});
        engine::Scenes::Load("AudioTestFirst");
        Step();
        ASSERT_TRUE(AudioManager::main);
        audio = AudioManager::main.get();
    }
    // Keeps the order and the repeats of plays(), so a comparison with its result also checks how
    // often and in which sequence clips started.
    std::vector<std::string> clipsOn(const engine::AudioSource& source, bool oneShot) const {
        std::vector<std::string> out;
        for (auto& p : source.plays())
            if (p.oneShot == oneShot) out.push_back(p.clipName);
        return out;
    }
    AudioManager* audio = nullptr;
};

TEST_F(AudioService, the_content_wires_sources_mixer_and_clips_without_errors) {
    // Lines logged while SetUp built the services are still in the list, so a wiring error shows
    // up here.
    for (auto& line : logLines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    EXPECT_EQ(audio->ButtonClick->name(), "ButtonClick");
    EXPECT_EQ(audio->buttonSource->clip, audio->ButtonClick);
    EXPECT_TRUE(audio->backgroundSource->loop);
    EXPECT_EQ(audio->backgroundSource->outputAudioMixerGroup->name(), "Music");
    EXPECT_EQ(audio->uiSource->outputAudioMixerGroup, audio->GetSoundMixer());
    EXPECT_EQ(audio->GetSoundMixer()->path(), "Master/Sound");
    EXPECT_EQ(game::PlayerPrefsKey::DefaultHealth(), 100);
    EXPECT_EQ(game::PlayerPrefsKey::DefaultAttack(), 10.0f);
    EXPECT_TRUE(game::AnalyticsManager::Instance);
}

TEST_F(AudioService, every_table_name_plays_its_clip_as_a_one_shot) {
    // The lookup name and the clip name can differ: "ClickButton" plays ButtonClick and "LevelUp"
    // plays PlayerLevelUp.
    const std::pair<const char*, const char*> table[] = {
        {"QuestTips", "QuestTips"}, {"QuestComplete", "QuestComplete"}, {"ClickButton", "ButtonClick"},
        {"PanelHide", "PanelHide"}, {"Gold", "Gold"},                   {"PanelShow", "PanelShow"},
        {"LevelUp", "PlayerLevelUp"}};
    std::vector<std::string> expected;
    for (auto [name, clip] : table) {
        audio->PlaySound(name);
        expected.push_back(clip);
    }
    EXPECT_EQ(clipsOn(*audio->uiSource, true), expected);
    EXPECT_FALSE(LoggedContaining("No This AudioClip"));
}

TEST_F(AudioService, named_sounds_overlap_while_a_given_clip_restarts) {
    audio->PlaySound("LevelUp");
    Step();
    audio->PlaySound("LevelUp");
    // Two one-shots a frame apart each keep a voice, so the second does not cut off the first.
    EXPECT_EQ(audio->uiSource->activeVoices(), 2);
    EXPECT_EQ(clipsOn(*audio->uiSource, true), (std::vector<std::string>{"PlayerLevelUp", "PlayerLevelUp"}));

    // Silences the two one-shots, which could otherwise still be counted among the active voices
    // below.
    audio->uiSource->Stop();
    audio->PlaySound(audio->QuestComplete);
    Advance(0.5f);
    audio->PlaySound(audio->QuestComplete);
    EXPECT_EQ(audio->uiSource->activeVoices(), 1);
    // Half a second had passed since the first play, so a time of 0 means that the second play
    // started the clip again. Both plays stay in the record although one voice is left.
    EXPECT_EQ(audio->uiSource->time(), 0.0f);
    EXPECT_EQ(clipsOn(*audio->uiSource, false), (std::vector<std::string>{"QuestComplete", "QuestComplete"}));
}

// The lookup is case-sensitive: "LevelUp" is in the table above, "levelup" is not. Each failed
// lookup warns once, so the count of warnings equals the count of names.
TEST_F(AudioService, unknown_and_wrong_case_names_warn_and_play_nothing) {
    const char* names[] = {"levelup", "LEVELUP", "gold", "BuyItem", "CraftItem", "ItemUse", ""};
    for (const char* name : names) audio->PlaySound(name);
    EXPECT_EQ(CountLogged("No This AudioClip"), static_cast<int>(std::size(names)));
    EXPECT_TRUE(audio->uiSource->plays().empty());
}

// The level is -80 + 80 * slider: 0.25 gives -60. The sound mixer gets the mirrored position,
// 0.75, and so -20, which is -80 - (-60). Opposite values would expose a setter that writes the
// other's parameter.
TEST_F(AudioService, slider_positions_map_linearly_onto_the_attenuation_range) {
    const std::pair<float, float> cases[] = {{0, -80}, {0.5f, -40}, {1, 0}, {0.25f, -60}};
    for (auto [slider, db] : cases) {
        // 1 lies outside the range of -80 to 0, so a value that was never read back cannot pass.
        float music = 1, sound = 1;
        audio->SetMusicMixer(slider);
        audio->SetSoundMixer(1 - slider);
        ASSERT_TRUE(audio->audioMixer->GetFloat("MusicVolume", music));
        ASSERT_TRUE(audio->audioMixer->GetFloat("SoundVolume", sound));
        EXPECT_FLOAT_EQ(music, db) << slider;
        EXPECT_FLOAT_EQ(sound, -80 - db) << slider;
    }
}

TEST_F(AudioService, the_button_sound_and_music_restart_their_own_sources) {
    auto& button = engine::SceneObject::Create("Button").AddComponent<game::ButtonSound>();
    button.OnClick();
    Step();
    audio->PlayButtonSound();
    // The component's click and the direct call share one source: the second restarts it, leaving
    // one voice but two records.
    EXPECT_EQ(audio->buttonSource->activeVoices(), 1);
    EXPECT_EQ(clipsOn(*audio->buttonSource, false), (std::vector<std::string>{"ButtonClick", "ButtonClick"}));

    audio->PlayBackGroundMusic(audio->Gold);
    Advance(3);
    EXPECT_TRUE(audio->backgroundSource->isPlaying());  // it loops
    EXPECT_TRUE(audio->uiSource->plays().empty());
}

TEST_F(AudioService, missing_sources_and_mixer_are_reported_instead_of_crashing) {
    audio->uiSource.reset();
    audio->buttonSource.reset();
    audio->backgroundSource.reset();
    audio->audioMixer.reset();
    logLines.clear();  // the other first-scene services log their start
    audio->PlaySound("Gold");  // silently nothing, as the interface source is checked
    // PlaySound by name returns quietly without its source, whereas the overload taking a clip
    // logs the missing source. This must be checked before the calls below fill the log.
    EXPECT_TRUE(logLines.empty());
    audio->PlaySound(audio->Gold);
    audio->PlayButtonSound();
    audio->PlayBackGroundMusic(audio->Gold);
    audio->SetMusicMixer(0.5f);
    EXPECT_EQ(audio->GetSoundMixer(), nullptr);
    for (const char* text : {"uiSource is not set", "buttonSource is not set", "backgroundSource is not set",
                             "audioMixer is not set", "no mixer group matches"})
        EXPECT_TRUE(LoggedContaining(text)) << text;
}

TEST_F(AudioService, returning_to_the_first_scene_keeps_every_first_service) {
    auto* prefs = game::PlayerPrefsKey::instance.get();
    auto* analytics = game::AnalyticsManager::Instance.get();
    // Loading the scene again runs its build again, which asks for the services a second time. The
    // first instances must survive, with one AudioManager and its three sources, or sounds would
    // play twice.
    engine::Scenes::Load("AudioTestFirst");
    Step(2);
    EXPECT_EQ(AudioManager::main, audio);
    EXPECT_EQ(game::PlayerPrefsKey::instance, prefs);
    EXPECT_EQ(game::AnalyticsManager::Instance, analytics);
    EXPECT_EQ(engine::FindObjectsOfType<AudioManager>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<engine::AudioSource>().size(), 3u);
}

}  // namespace
