/*
 * Models playback as arithmetic on game time: a voice is a start time, length and rate, and
 * whether it still plays is computed when asked. Play and PlayOneShot store a voice, log it, then
 * notify the current AudioOutput if there is one. No callback marks a voice's end.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"

namespace engine {

bool AudioSource::Voice::playing(double now, bool looping) const {
    if (looping) return true;
    // A pitch of 0 holds the sound where it is, so it never reaches its end.
    if (rate == 0) return true;
    // Elapsed time is scaled to clip seconds: a 3 s clip at rate 2 ends after 1.5 s.
    return (now - start) * rate < length;
}

bool AudioSource::canPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("Can not ") + what + " a disabled audio source ('" + sceneObject().name() + "')");
    return false;
}

void AudioSource::record(AudioClip& c, bool oneShot, float volumeScale) {
    if (plays_.size() >= kMaxPlayRecords) plays_.pop_front();
    plays_.push_back({Ref<AudioClip>(c), c.name(), Time::timeAsDouble(), oneShot, mute ? 0.0f : volume * volumeScale});
}

void AudioSource::Play() {
    if (!canPlay("play")) return;
    AudioClip* c = clip.get();
    if (!c) {
        mainPlaying_ = false;
        return;
    }
    // Pitch is frozen into the voice here, while loop is read at each query, so changing loop
    // affects a voice already started.
    main_ = {Time::timeAsDouble(), c->length(), std::fabs(pitch)};
    mainPlaying_ = true;
    record(*c, false, 1);
    if (AudioOutput* out = AudioOutput::current()) out->Started(*this, *c, false, 1);
}

void AudioSource::Stop() {
    mainPlaying_ = false;
    oneShots_.clear();
    if (AudioOutput* out = AudioOutput::current()) out->Stopped(*this);
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (!c) {
        Log::Warning("PlayOneShot was called with a null AudioClip on '" + sceneObject().name() + "'");
        return;
    }
    if (!canPlay("play one-shot on")) return;
    const double now = Time::timeAsDouble();
    // Finished one-shots are dropped here, which keeps the list from growing with every call.
    std::erase_if(oneShots_, [now](const Voice& v) { return !v.playing(now, false); });
    oneShots_.push_back({now, c->length(), std::fabs(pitch)});
    record(*c, true, volumeScale);
    if (AudioOutput* out = AudioOutput::current()) out->Started(*this, *c, true, volumeScale);
}

bool AudioSource::isPlaying() const { return activeVoices() > 0; }

int AudioSource::activeVoices() const {
    const double now = Time::timeAsDouble();
    // mainPlaying_ stays true after a clip runs out, so it must be combined with the time test.
    int n = mainPlaying_ && main_.playing(now, loop) ? 1 : 0;
    for (auto& v : oneShots_)
        if (v.playing(now, false)) ++n;
    return n;
}

float AudioSource::time() const {
    const double now = Time::timeAsDouble();
    if (!mainPlaying_ || !main_.playing(now, loop)) return 0;
    double position = (now - main_.start) * main_.rate;
    // Wraps into the current pass: 5 s into a looping 2 s clip at rate 1 gives 1. The length test
    // avoids fmod by zero, which yields NaN.
    if (loop && main_.length > 0) position = std::fmod(position, static_cast<double>(main_.length));
    return static_cast<float>(position);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Voices don't resume on re-enabling; playOnAwake starts the clip afresh.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
