/*
 * Renders single notes and drum hits sample by sample, each into a buffer sized for the note plus
 * its tail. Oscillators and filters carry state from one sample to the next, so each is advanced
 * once per sample and belongs to one voice. Held instruments shape their level with an Adsr,
 * struck ones with decays that start at once, and Pluck lets its delay line die away. Levels are
 * left as they come out; callers set the balance when they mix.
 */
#include "content/gen/sound/Instruments.h"

#include <algorithm>
#include <cmath>

namespace gen {

Wave Pluck(float hz, float seconds, float brightness, Rng& rng) {
    const int n = Samples(seconds + 1.2f);
    // The period is cut to whole samples, so high notes are tuned more coarsely: 440 Hz at a rate
    // of 16000 gives 36.36, hence 36. The minimum of 2 keeps the line from being empty.
    const int period = std::max(2, static_cast<int>(Rate() / hz));
    std::vector<float> line(static_cast<std::size_t>(period));
    // The excitation: noise softened by how bright the pick is.
    OnePole pick;
    for (float& s : line) s = pick.Low(rng.Noise(), 800 + 6000 * brightness);
    Wave w(static_cast<std::size_t>(n));
    std::size_t pos = 0;
    float prev = 0;
    // Applied once per trip round the line, not once per sample, so high notes die sooner.
    // Brightness 0.5 gives 0.994.
    const float damping = 0.996f - 0.004f * (1 - brightness);
    const int held = Samples(seconds);
    for (int i = 0; i < n; ++i) {
        const float cur = line[pos];
        // Averaging neighbours takes a little treble off on every trip, which is what mellows the
        // string as it rings.
        const float avg = 0.5f * (cur + prev);
        prev = cur;
        // After the note's time the string is damped by the hand.
        line[pos] = avg * (i < held ? damping : 0.985f);
        w[static_cast<std::size_t>(i)] = cur;
        if (++pos == line.size()) pos = 0;
    }
    FadeEdges(w, 0.002f, 0.05f);
    return w;
}

Wave Bell(float hz, float seconds, float ratio, float index) {
    const int n = Samples(seconds + 0.5f);
    Wave w(static_cast<std::size_t>(n));
    Osc mod, car;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        const float env = Perc(t, 0.002f, seconds * 0.35f);
        // The swing is in Hz and scales with the note, so the timbre holds across pitches. It dies
        // faster than the envelope (0.2 against 0.35 of the length), leaving a purer tone at the
        // end.
        const float m = mod.Sine(hz * ratio) * index * std::exp(-t / (seconds * 0.2f)) * hz;
        w[static_cast<std::size_t>(i)] = env * car.Sine(hz + m);
    }
    FadeEdges(w, 0, 0.05f);
    return w;
}

Wave Pad(const std::vector<float>& hz, float seconds, float cutoff, Rng& rng) {
    const int n = Samples(seconds + 0.8f);
    Wave w(static_cast<std::size_t>(n), 0.0f);
    // Short chords get a quicker attack: 0.3 s for a 1 s chord. The release equals the 0.8 s tail
    // added above.
    const Adsr env{.a = std::min(0.6f, seconds * 0.3f), .d = 0.3f, .s = 0.8f, .r = 0.8f};
    for (float f : hz) {
        for (float detune : {-0.006f, 0.0f, 0.007f}) {
            // A random starting phase keeps the saws from lining up in one sharp edge, and each
            // saw needs a filter of its own.
            Osc o(rng.Uniform());
            Svf lp;
            for (int i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / Rate();
                const float c = cutoff * (0.6f + 0.4f * Smooth(0, seconds, t));
                w[static_cast<std::size_t>(i)] += env.At(t, seconds) * lp.Low(o.Saw(f * (1 + detune)), c, 0.8f) * 0.3f;
            }
        }
    }
    return w;
}

Wave Bass(float hz, float seconds) {
    const int n = Samples(seconds + 0.2f);
    Wave w(static_cast<std::size_t>(n));
    Osc a, b;
    Svf lp;
    const Adsr env{.a = 0.01f, .d = 0.25f, .s = 0.6f, .r = 0.12f};
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        // The sine holds the fundamental while the saw's filter closes from 1300 towards 400 Hz,
        // giving a brief bite at the start.
        const float tone = a.Sine(hz) + 0.35f * lp.Low(b.Saw(hz), 400 + 900 * std::exp(-t * 8));
        w[static_cast<std::size_t>(i)] = env.At(t, seconds) * tone;
    }
    return w;
}

Wave Flute(float hz, float seconds, Rng& rng) {
    const int n = Samples(seconds + 0.25f);
    Wave w(static_cast<std::size_t>(n));
    Osc o, vib;
    Svf breath;
    const Adsr env{.a = 0.06f, .d = 0.1f, .s = 0.85f, .r = 0.2f};
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        const float vibrato = 1 + 0.006f * Smooth(0.2f, 0.5f, t) * vib.Sine(5.2f);
        const float f = hz * vibrato;
        const float tone = o.Sine(f);
        const float air = breath.Band(rng.Noise(), f * 2, 3) * 0.12f;
        // Cubing the sine adds a faint third harmonic.
        w[static_cast<std::size_t>(i)] = env.At(t, seconds) * (tone + 0.2f * tone * tone * tone + air);
    }
    return w;
}

Wave Mallet(float hz, float seconds) {
    // A struck bar can't be held, so beyond 0.6 s a longer note changes nothing.
    const int n = Samples(std::min(seconds, 0.6f) + 0.6f);
    Wave w(static_cast<std::size_t>(n));
    Osc a, b, c;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        const float v = a.Sine(hz) * Perc(t, 0.002f, 0.35f) + 0.4f * b.Sine(hz * 3.99f) * Perc(t, 0.001f, 0.06f) +
                        0.15f * c.Sine(hz * 9.1f) * Perc(t, 0.001f, 0.015f);
        w[static_cast<std::size_t>(i)] = v;
    }
    return w;
}

Wave Kick() {
    const int n = Samples(0.35f);
    Wave w(static_cast<std::size_t>(n));
    Osc o;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        const float f = 45 + 90 * std::exp(-t * 30);
        w[static_cast<std::size_t>(i)] = Drive(o.Sine(f) * Perc(t, 0.001f, 0.12f), 1.5f);
    }
    return w;
}

Wave Shaker(Rng& rng, float seconds) {
    const int n = Samples(seconds + 0.05f);
    Wave w(static_cast<std::size_t>(n));
    Svf hp;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        // The max holds the exponential at 1 during the rise, so the decay starts only at the
        // peak.
        const float env = Smooth(0, seconds * 0.4f, t) * std::exp(-std::max(0.0f, t - seconds * 0.4f) / (seconds * 0.3f));
        w[static_cast<std::size_t>(i)] = env * hp.High(rng.Noise(), 5000, 0.9f);
    }
    return w;
}

Wave HandDrum(float hz, Rng& rng) {
    const int n = Samples(0.5f);
    Wave w(static_cast<std::size_t>(n));
    Osc o;
    Svf slap;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / Rate();
        // The pitch starts half as high again and settles within a few hundredths of a second,
        // like a skin tightened by the blow.
        const float f = hz * (1 + 0.5f * std::exp(-t * 40));
        const float body = o.Sine(f) * Perc(t, 0.001f, 0.15f);
        const float skin = slap.Band(rng.Noise(), hz * 4, 2) * Perc(t, 0.0005f, 0.02f);
        w[static_cast<std::size_t>(i)] = body + 0.6f * skin;
    }
    return w;
}

}  // namespace gen
