#pragma once
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

// The long-lived service for interface sounds, background music and the two mixer volumes.
class AudioManager : public engine::Behaviour {
public:
    // The surviving service, or absent.
    static inline engine::Ref<AudioManager> main;

    engine::Ref<engine::AudioSource> backgroundSource;
    engine::Ref<engine::AudioSource> uiSource;
    // Plays its own clip: the button click.
    engine::Ref<engine::AudioSource> buttonSource;

    engine::Ref<engine::AudioMixer> audioMixer;
    std::string musicMixerParameter;
    std::string soundMixerParameter;
    float maxAttenuation = 0;   // dB at slider position 1
    float minAttenuation = -80; // dB at slider position 0

    engine::Ref<engine::AudioClip> Gold;
    engine::Ref<engine::AudioClip> QuestTips;
    engine::Ref<engine::AudioClip> QuestComplete;
    engine::Ref<engine::AudioClip> PlayerLevelUp;
    engine::Ref<engine::AudioClip> ButtonClick;
    engine::Ref<engine::AudioClip> PanelShow;
    engine::Ref<engine::AudioClip> PanelHide;

    // Sets the music volume from a slider position (0: minAttenuation, 1: maxAttenuation).
    void SetMusicMixer(float value);
    // Sets the sound volume from a slider position.
    void SetSoundMixer(float value);
    // Returns the mixer's first group matching "Sound", or nullptr (logged) when there is none.
    engine::AudioMixerGroup* GetSoundMixer() const;
    // Plays clip on the background source from its beginning.
    void PlayBackGroundMusic(const engine::Ref<engine::AudioClip>& clip);
    // Plays clip on the interface source, cutting off what that source played.
    void PlaySound(const engine::Ref<engine::AudioClip>& clip);
    // Plays a named interface sound once, overlapping others; an unknown name logs "No This AudioClip".
    void PlaySound(std::string_view name);
    // Plays the button click from its beginning.
    void PlayButtonSound();

    void Awake() override;

private:
    void setMixer(const std::string& parameter, float value);
    const engine::Ref<engine::AudioClip>* clipNamed(std::string_view name) const;
};

}  // namespace game
