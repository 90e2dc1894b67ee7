#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

// Plays clips on one object: one main voice (Play restarts it) plus any number of overlapping
// one-shots. Headless it makes no sound and keeps a log of what it played and when; playback ends by
// game time, from the clip's length and the pitch at the moment it started.
class AudioSource : public Behaviour {
public:
    using EngineComponent = AudioSource;  // an engine component, not a game script
    // One entry of the play log.
    struct PlayRecord {
        Ref<AudioClip> clip;
        std::string clipName;  // kept so the log reads well after the clip is gone
        double time = 0;       // game time it started
        bool oneShot = false;
        float volume = 0;      // the level it played at: 0 when muted
    };
    // The log keeps the latest plays only, so a long run does not grow it without end.
    static constexpr std::size_t kMaxPlayRecords = 1024;

    Ref<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    // Plays clip each time the source is enabled.
    bool playOnAwake = true;
    bool mute = false;
    Ref<AudioMixerGroup> outputAudioMixerGroup;

    // Plays clip from its beginning on the main voice, cutting off what that voice played.
    void Play();
    // Stops the main voice and every one-shot.
    void Stop();
    // Plays c once at volume x volumeScale, overlapping whatever already plays on this source.
    void PlayOneShot(AudioClip* c, float volumeScale = 1);
    void PlayOneShot(const Ref<AudioClip>& c, float volumeScale = 1) { PlayOneShot(c.get(), volumeScale); }

    // Returns true while the main voice or any one-shot still plays.
    bool isPlaying() const;
    // Returns the main voice's position in its clip in seconds (0 when it is not playing).
    float time() const;
    // Returns how many voices (main and one-shots) play right now.
    int activeVoices() const;
    // Returns the latest plays, oldest first.
    const std::deque<PlayRecord>& plays() const { return plays_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Voice {
        double start = 0;
        float length = 0;  // clip seconds
        float rate = 1;    // |pitch| when it started
        bool playing(double now, bool looping) const;
    };
    bool canPlay(const char* what) const;
    void record(AudioClip& c, bool oneShot, float volumeScale);

    bool mainPlaying_ = false;
    Voice main_;
    std::vector<Voice> oneShots_;
    std::deque<PlayRecord> plays_;
};

}  // namespace engine
