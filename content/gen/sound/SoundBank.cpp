/*
 * Turns recipes into finished clips and clips into WAV bytes, and holds the sample-by-sample
 * generators for voices, filtered noise, thuds and splashes. Render sets the global sample rate,
 * runs the recipe with a generator seeded from its path, then fixes the length, fades and levels.
 * The generators here read that same rate through Samples and Rate, so it has to be right before
 * they start. Their randomness comes from the Rng passed in, which makes the order of draws part
 * of the result.
 */
#include "content/gen/sound/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gen {

// Built on the first call and shared afterwards; callers get a reference to the one bank.
const std::vector<SoundRecipe>& SoundBank() {
    static const std::vector<SoundRecipe> bank = [] {
        std::vector<SoundRecipe> b;
        AddAnimalSounds(b);
        AddCreatureSounds(b);
        AddInterfaceSounds(b);
        AddMusic(b);
        return b;
    }();
    return bank;
}

Wave Render(const SoundRecipe& recipe) {
    SetRate(recipe.rate);
    Rng rng(SeedOf(recipe.path));
    Wave w = recipe.make(rng, recipe.seconds);
    // Cuts or pads with silence: 0.5 s at 22050 Hz gives 11025 samples. This comes before the fade
    // so that the fade-out lands on the real end.
    w.resize(static_cast<std::size_t>(Samples(recipe.seconds)), 0.0f);
    // Clips under 0.15 s fade out over a fifth of their length, so 0.1 s gets 20 ms instead of 30.
    // Levelling follows because a fade can lower the loudest sample.
    if (!recipe.loop) FadeEdges(w, 0.002f, std::min(0.03f, recipe.seconds * 0.2f));
    Normalise(w, recipe.peak);
    return w;
}

std::vector<unsigned char> WavBytes(const Wave& w, float rate) {
    std::vector<unsigned char> out;
    // Low byte first, as WAV wants, whatever the byte order of the machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const auto sr = static_cast<std::uint32_t>(rate);
    const auto data = static_cast<std::uint32_t>(w.size() * 2);
    tag("RIFF");
    // Counts what follows this field: 100 samples make 200 data bytes, so 236 here and 244 in the
    // whole file.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(sr);
    // Bytes per second, followed by bytes per sample frame and bits per sample; all three change
    // together if the sample format does.
    u32(sr * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (float s : w) {
        // Full scale is 32000, so 0.8 becomes 25600, and the clamp keeps louder samples from
        // wrapping around in 16 bits.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32000.0f);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

Wave Voice(const VoiceShape& shape, float seconds, Rng& rng) {
    const int n = Samples(seconds);
    Wave w(static_cast<std::size_t>(n));
    Osc main, pulse, sub, pure;
    Formants mouth;
    // Declared outside the loop because they carry their state from one sample to the next.
    OnePole jitter, flutter;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        // A growl is a pitch that wobbles fast and a buzz an octave down beating against it.
        const float wobble = 1 + shape.rough * 0.08f * jitter.Low(rng.Noise(), 40) * 4;
        const float f = shape.pitch(t) * wobble;
        // The glottal buzz: a saw with a narrow pulse, rich in the upper harmonics the mouth shapes.
        float source = shape.buzz * (0.6f * main.Saw(f) + 0.6f * pulse.Square(f, 0.12f)) + (1 - shape.buzz) * pure.Sine(f) * 3;
        if (shape.rough > 0) {
            // The clamp bounds the swing: rough 0.5 keeps the gain between 0.7 and 1.3.
            const float am = 1 + shape.rough * 0.6f * std::clamp(flutter.Low(rng.Noise(), 60) * 8, -1.0f, 1.0f);
            source = source * am + shape.rough * 0.6f * sub.Square(f * 0.5f, 0.3f);
        }
        source += shape.breath * 0.3f * rng.Noise();
        // At buzz 0 the mouth is not heard: the sine's gain of 3 times 0.3 below leaves it at 0.9.
        const float shaped = mouth.Step(source, shape.vowel(t), shape.q);
        // A whistled tone keeps its own colour; a buzz is heard through the mouth.
        const float out = shape.buzz > 0 ? shaped : Lerp(shaped, source * 0.3f, 1 - shape.buzz);
        w[static_cast<std::size_t>(i)] = shape.loudness(t) * out;
    }
    return w;
}

Wave NoiseBand(float seconds, Rng& rng, const std::function<float(float)>& centre, float q,
               const std::function<float(float)>& loudness) {
    const int n = Samples(seconds);
    Wave w(static_cast<std::size_t>(n));
    Svf band;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        w[static_cast<std::size_t>(i)] = loudness(t) * band.Band(rng.Noise(), centre(t), q);
    }
    return w;
}

Wave Thud(float seconds, float hz, float tau, Rng& rng, float noise) {
    const int n = Samples(seconds);
    Wave w(static_cast<std::size_t>(n));
    Osc o;
    Svf lp;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        // The pitch starts at 1.8 times hz and settles within a few 40 ms time constants: 100 Hz
        // begins at 180 and is near 129 after 40 ms.
        const float f = hz * (1 + 0.8f * std::exp(-t * 25));
        const float body = o.Sine(f) * Perc(t, 0.002f, tau);
        // The noise dies 2.5 times as fast as the body, so it marks the hit and leaves the tone to
        // ring.
        const float grit = lp.Low(rng.Noise(), hz * 8) * Perc(t, 0.001f, tau * 0.4f);
        w[static_cast<std::size_t>(i)] = body + noise * grit;
    }
    return w;
}

Wave Splash(float seconds, float size, Rng& rng) {
    const int n = Samples(seconds);
    Wave w(static_cast<std::size_t>(n), 0.0f);
    Svf lp, hp;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        // The impact rushes bright and falls to a wash.
        const float cut = 700 + 5000 * std::exp(-t * 6 / size);
        // A quick hit plus a quieter wash that takes 50 ms to rise; both last longer as size
        // grows.
        const float env = Perc(t, 0.004f * size, 0.09f * size) * 0.8f + 0.25f * Perc(t, 0.05f, 0.25f * size);
        w[static_cast<std::size_t>(i)] = env * hp.High(lp.Low(rng.Noise(), cut, 0.9f), 150);
    }
    // Bubbles: short sine chirps rising in pitch, scattered after the impact.
    const int bubbles = static_cast<int>(8 * size);
    for (int b = 0; b < bubbles; ++b) {
        const float start = rng.Range(0.02f, seconds * 0.7f);
        // Bigger splashes bubble lower: size 4 halves the range to 250..700 Hz.
        const float hz = rng.Range(500, 1400) / std::sqrt(size);
        const float len = rng.Range(0.02f, 0.06f);
        Wave chirp(static_cast<std::size_t>(Samples(len)));
        Osc o;
        for (std::size_t i = 0; i < chirp.size(); ++i) {
            const float t = static_cast<float>(i) / Rate();
            chirp[i] = o.Sine(hz * (1 + 2.5f * t / len)) * Perc(t, 0.002f, len * 0.3f);
        }
        // A chirp that runs past the end is cut there, as wrap is off.
        MixInto(w, chirp, Samples(start), rng.Range(0.1f, 0.3f));
    }
    return w;
}

}  // namespace gen
