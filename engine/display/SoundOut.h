#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Object.h"

namespace engine {

class AudioSource;

// Makes the audio model audible through SDL's audio device: every voice a source starts (its main
// voice or a one-shot) plays the clip's WAV file (content/Resources/<clip path>.wav, read once),
// at the source's volume x one-shot scale, silent while muted, at the level of its mixer group in
// dB (see AudioMixer::GroupVolumeDb), sped up or slowed down by the pitch, looping when the source
// loops. Levels follow the sources once a frame (Update); a source that is gone goes quiet.
class SoundOut : public AudioOutput {
public:
    // Opens the default audio device (SDL's audio must be initialised); see ok().
    SoundOut();
    ~SoundOut() override;
    SoundOut(const SoundOut&) = delete;
    SoundOut& operator=(const SoundOut&) = delete;
    bool ok() const { return device_ != 0; }
    const std::string& problem() const { return problem_; }

    void Started(AudioSource& source, AudioClip& clip, bool oneShot, float volumeScale) override;
    void Stopped(AudioSource& source) override;
    // Follows the playing sources' levels, pitch and looping; drops voices whose source is gone.
    void Update();
    // Voices playing now (main voices and one-shots).
    int voiceCount();

    // The linear gain of a level in dB (-80 dB and below is silence).
    static float DbToGain(float db);

private:
    struct Samples {
        std::vector<float> frames;  // interleaved stereo at the device's rate
    };
    struct Voice {
        std::shared_ptr<const Samples> samples;
        std::uint64_t source = 0;
        bool main = false;
        bool loop = false;
        double position = 0;  // in frames
        float rate = 1;
        float scale = 1;  // the one-shot's volume scale
        float gain = 0;
    };
    std::shared_ptr<const Samples> samplesOf(AudioClip& clip);
    float gainOf(const AudioSource& source, float scale) const;
    static void Mix(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    int rate_ = 44100;
    std::string problem_;
    std::mutex mutex_;
    std::vector<Voice> voices_;  // guarded by mutex_: the device's thread reads it
    std::map<std::uint64_t, Ref<AudioSource>> sources_;
    std::map<std::string, std::shared_ptr<const Samples>> clips_;
};

}  // namespace engine
