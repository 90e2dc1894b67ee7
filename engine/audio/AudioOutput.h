#pragma once

namespace engine {

class AudioClip;
class AudioSource;

// Where the audio model's voices become sound. Headless there is none and sources only keep their
// play log; a backend (the window's sound device) sets one for as long as it plays and reads each
// playing source's volume, pitch, mute, loop and mixer group itself.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // The source started a voice: its main voice (cutting off the one before) or a one-shot played at
    // volumeScale on top of whatever plays.
    virtual void Started(AudioSource& source, AudioClip& clip, bool oneShot, float volumeScale) = 0;
    // The source stopped all its voices.
    virtual void Stopped(AudioSource& source) = 0;

    // The output sources report to, or nullptr.
    static AudioOutput* current() { return current_; }
    static void setCurrent(AudioOutput* output) { current_ = output; }

private:
    static inline AudioOutput* current_ = nullptr;
};

}  // namespace engine
