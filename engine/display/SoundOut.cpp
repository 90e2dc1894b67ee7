/*
 * Turns the voices that audio sources start into samples in a callback run by SDL on its own
 * thread. Started decodes the clip once, into stereo floats at the device's rate, and queues a
 * voice that shares those samples; Mix adds the queued voices into the device's buffer and drops
 * the finished ones. Update copies volume, pitch and looping from the sources into the voices, so
 * the callback never touches a source. The voice list is the meeting point of the two threads and
 * is locked wherever it is used.
 */
#include "engine/display/SoundOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"

namespace engine {

float SoundOut::DbToGain(float db) {
    // Written as a negated test so that NaN also gives silence. Above that, -20 dB gives 0.1, and
    // the cap at 20 dB limits the gain to 10.
    if (!(db > -80.0f)) return 0;
    return std::pow(10.0f, std::min(db, 20.0f) / 20.0f);
}

SoundOut::SoundOut() {
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SoundOut::Mix;
    want.userdata = this;
    // The last 0 allows no change of format, so SDL converts if the hardware differs and Mix can
    // count on stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        problem_ = std::string("no audio device: ") + SDL_GetError();
        return;
    }
    rate_ = have.freq;
    // SDL opens a device paused; the callback does not run before this.
    SDL_PauseAudioDevice(device_, 0);
}

SoundOut::~SoundOut() {
    if (AudioOutput::current() == this) AudioOutput::setCurrent(nullptr);
    // Closing ends the callback before the mutex and the voices it uses are destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
}

std::shared_ptr<const SoundOut::Samples> SoundOut::samplesOf(AudioClip& clip) {
    const std::string key = clip.path().empty() ? clip.name() : clip.path();
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    // The empty entry goes in before loading, so a clip that fails stays cached as null: its file
    // is not tried again and the warning is not repeated.
    std::shared_ptr<const Samples>& slot = clips_[key];
    const std::filesystem::path file = Resources::Root() / (key + ".wav");
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length)) {
        Log::Warning("Audio clip '" + clip.name() + "' has no sound: " + file.string() + ": " + SDL_GetError());
        return slot;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, rate_) < 0) {
        Log::Warning("Audio clip '" + clip.name() + "': cannot convert " + file.string() + ": " + SDL_GetError());
        SDL_FreeWAV(buffer);
        return slot;
    }
    // SDL converts in place and the data may grow on the way, so the buffer has room for len_mult
    // times the input.
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(bytes.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.len = static_cast<int>(length);
    cvt.buf = bytes.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Warning("Audio clip '" + clip.name() + "': cannot convert " + file.string() + ": " + SDL_GetError());
        return slot;
    }
    auto samples = std::make_shared<Samples>();
    const std::size_t converted = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
    samples->frames.resize(converted);
    std::memcpy(samples->frames.data(), bytes.data(), converted * sizeof(float));
    slot = samples;
    return slot;
}

float SoundOut::gainOf(const AudioSource& source, float scale) const {
    if (source.mute) return 0;
    // Negative factors count as 0, so a gain is never below 0 and Update can use -1 as its mark.
    // Volume 0.5, scale 0.8 and a group at -20 dB give 0.04.
    float gain = std::max(0.0f, source.volume) * std::max(0.0f, scale);
    if (AudioMixerGroup* group = source.outputAudioMixerGroup.get())
        gain *= DbToGain(group->audioMixer().GroupVolumeDb(*group));
    return gain;
}

void SoundOut::Started(AudioSource& source, AudioClip& clip, bool oneShot, float volumeScale) {
    if (!device_) return;
    auto samples = samplesOf(clip);
    const std::uint64_t id = source.id();
    sources_[id] = Ref<AudioSource>(&source);
    Voice v{samples, id, !oneShot, !oneShot && source.loop, 0, std::fabs(source.pitch), oneShot ? volumeScale : 1, 0};
    v.gain = gainOf(source, v.scale);
    std::lock_guard lock(mutex_);
    // A source has one main voice: a new one replaces it, even when the new clip has no samples.
    // One-shots play on beside it.
    if (!oneShot) std::erase_if(voices_, [&](const Voice& o) { return o.source == id && o.main; });
    if (samples) voices_.push_back(std::move(v));
}

void SoundOut::Stopped(AudioSource& source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source.id(); });
}

void SoundOut::Update() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        auto it = sources_.find(v.source);
        AudioSource* s = it == sources_.end() ? nullptr : it->second.get();
        if (!s || !s->isActiveAndEnabled()) {
            v.gain = -1;  // gone: dropped below
            continue;
        }
        v.gain = gainOf(*s, v.scale);
        v.rate = std::fabs(s->pitch);
        if (v.main) v.loop = s->loop;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.gain < 0; });
    // Forgets sources that are gone or have no voice left.
    std::erase_if(sources_, [&](const auto& entry) {
        return !entry.second || std::none_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == entry.first; });
    });
}

int SoundOut::voiceCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void SoundOut::Mix(void* self, std::uint8_t* stream, int bytes) {
    auto& out = *static_cast<SoundOut*>(self);
    auto* mix = reinterpret_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    std::fill(mix, mix + frames * 2, 0.0f);
    std::lock_guard lock(out.mutex_);
    for (Voice& v : out.voices_) {
        const auto& data = v.samples->frames;
        const double length = static_cast<double>(data.size() / 2);
        if (length <= 0) continue;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (!v.loop) break;
                // Keeps the fraction when wrapping: position 1000.5 in a 1000-frame clip goes on
                // at 0.5, so the loop does not drift.
                v.position = std::fmod(v.position, length);
            }
            // Takes the frame at or before the position, without blending: position 2.7 reads
            // frame 2, floats 4 and 5.
            const auto i = static_cast<std::size_t>(v.position) * 2;
            mix[f * 2] += data[i] * v.gain;
            mix[f * 2 + 1] += data[i + 1] * v.gain;
            v.position += v.rate;
        }
    }
    std::erase_if(out.voices_, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->frames.size() / 2); });
    // Clamped after all voices are added, since their sum can pass full scale.
    for (int i = 0; i < frames * 2; ++i) mix[i] = std::clamp(mix[i], -1.0f, 1.0f);
}

}  // namespace engine
