/*
 * Plays interface sounds and background music through separate sources and turns slider positions
 * into mixer volumes. The first instance to awake becomes main and outlives scene loads; one that
 * awakes while main is set destroys itself. The methods check that the source or mixer they need
 * is set and otherwise play or change nothing.
 */
#include "Script/Skill/AudioManager.h"

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace game {
namespace {
// Interface calls come from every menu; a missing source is a content fault to report, not a crash.
bool present(const engine::Ref<engine::AudioSource>& source, const char* field) {
    if (source) return true;
    engine::Log::Error(std::string("AudioManager: ") + field + " is not set");
    return false;
}
}  // namespace

void AudioManager::Awake() {
    if (main) {
        // Destroys the whole object, not just this component, so anything else attached to the
        // duplicate goes too.
        engine::Destroy(sceneObject());
        return;
    }
    engine::KeepAcrossLoads(sceneObject());
    main = this;
}

void AudioManager::setMixer(const std::string& parameter, float value) {
    if (!audioMixer) {
        engine::Log::Error("AudioManager: audioMixer is not set");
        return;
    }
    // Linear in decibels and not clamped: with the limits at -80 and 0, a value of 0.25 gives -80
    // + 80 * 0.25 = -60.
    if (!audioMixer->SetFloat(parameter, minAttenuation + (maxAttenuation - minAttenuation) * value))
        engine::Log::Error("AudioManager: the mixer exposes no parameter \"" + parameter + "\"");
}

void AudioManager::SetMusicMixer(float value) { setMixer(musicMixerParameter, value); }
void AudioManager::SetSoundMixer(float value) { setMixer(soundMixerParameter, value); }

engine::AudioMixerGroup* AudioManager::GetSoundMixer() const {
    if (audioMixer) {
        auto groups = audioMixer->FindMatchingGroups("Sound");
        if (!groups.empty()) return groups.front();
    }
    engine::Log::Error("AudioManager: no mixer group matches \"Sound\"");
    return nullptr;
}

void AudioManager::PlayBackGroundMusic(const engine::Ref<engine::AudioClip>& clip) {
    if (!present(backgroundSource, "backgroundSource")) return;
    backgroundSource->clip = clip;
    backgroundSource->Play();
}

void AudioManager::PlaySound(const engine::Ref<engine::AudioClip>& clip) {
    if (!present(uiSource, "uiSource")) return;
    uiSource->clip = clip;
    uiSource->Play();
}

// The result is null only for an unknown name. A known name whose clip is not set still gives a
// pointer, to an empty reference, so the caller's warning does not cover that case.
const engine::Ref<engine::AudioClip>* AudioManager::clipNamed(std::string_view name) const {
    if (name == "QuestTips") return &QuestTips;
    if (name == "QuestComplete") return &QuestComplete;
    if (name == "ClickButton") return &ButtonClick;
    if (name == "PanelHide") return &PanelHide;
    if (name == "Gold") return &Gold;
    if (name == "PanelShow") return &PanelShow;
    if (name == "LevelUp") return &PlayerLevelUp;
    return nullptr;
}

void AudioManager::PlaySound(std::string_view name) {
    if (!uiSource) return;
    if (const auto* clip = clipNamed(name)) uiSource->PlayOneShot(*clip);
    else engine::Log::Warning("No This AudioClip");
}

void AudioManager::PlayButtonSound() {
    if (present(buttonSource, "buttonSource")) buttonSource->Play();
}

}  // namespace game
