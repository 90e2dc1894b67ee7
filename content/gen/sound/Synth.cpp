/*
 * Supplies the parts clips are made from: seeded random numbers, envelopes, oscillators, filters
 * and operations on whole clips. Oscillators and filters handle one sample per call and keep phase
 * or memory in between, so each separate sound needs its own instance, called in time order. The
 * clip operations change a buffer in place. Seconds and hertz are converted through one shared
 * rate, which must be set before buffers are sized or samples computed.
 */
#include "content/gen/sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {
// One rate for the whole process, so a clip should be finished before SetRate moves on to the
// next.
float gRate = 22050;
}

float Rate() { return gRate; }
void SetRate(float hz) { gRate = hz; }

// Twelve notes double the frequency: 81 gives 880 Hz, 57 gives 220 Hz.
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float Smooth(float t0, float t1, float t) {
    // An empty or reversed ramp becomes a step at t1, which also avoids dividing by zero.
    if (t1 <= t0) return t >= t1 ? 1.0f : 0.0f;
    const float x = std::clamp((t - t0) / (t1 - t0), 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

std::uint64_t Rng::Next() {
    // Only this addition changes the state; the mixing below shapes the number returned.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
float Rng::Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
float Rng::Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
// For n of 0 or less nothing is drawn, so the sequence does not advance.
int Rng::Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

std::uint64_t SeedOf(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : name) {
        // The cast gives bytes above 127 the same hash whether char is signed or not.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

float Adsr::At(float t, float length) const {
    if (t < 0) return 0;
    auto held = [&](float x) {
        if (x < a) return a > 0 ? x / a : 1.0f;
        if (x < a + d) return 1.0f - (1.0f - s) * (x - a) / std::max(d, 1e-6f);
        return s;
    };
    if (t < length) return held(t);
    // The release starts from the level really reached: with a 0.1 s attack and a 0.05 s note it
    // falls from 0.5, not from the sustain level.
    const float level = held(length);
    return r > 0 ? std::max(0.0f, level * (1.0f - (t - length) / r)) : 0.0f;
}

float Perc(float t, float attack, float tau) {
    if (t < 0) return 0;
    // An attack of 0 never divides here, since negative times have already returned.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / std::max(tau, 1e-4f));
}

void Osc::advance(float hz) {
    // Kept below half the sample rate. A step under 1 also means one subtraction is enough to wrap
    // the phase.
    inc_ = std::clamp(hz / Rate(), 0.0f, 0.49f);
    phase_ += inc_;
    if (phase_ >= 1) phase_ -= 1;
}

float Osc::Sine(float hz) {
    const float v = std::sin(kTau * phase_);
    advance(hz);
    return v;
}

namespace {
// The polynomial correction of a band-limited step at phase t with increment dt.
float blep(float t, float dt) {
    if (dt <= 0) return 0;
    // Just after the jump; the branch below handles the step just before it. At t = 0 this gives
    // -1, which puts a saw at 0, halfway through its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
}  // namespace

float Osc::Saw(float hz) {
    // The same clamp as in advance, so the correction is as wide as the step the phase really
    // takes.
    const float dt = std::clamp(hz / Rate(), 0.0f, 0.49f);
    const float v = 2 * phase_ - 1 - blep(phase_, dt);
    advance(hz);
    return v;
}

float Osc::Square(float hz, float width) {
    const float dt = std::clamp(hz / Rate(), 0.0f, 0.49f);
    float v = phase_ < width ? 1.0f : -1.0f;
    v += blep(phase_, dt);
    // Moves the falling edge to phase 0 so the same correction fits: with width 0.12, phase 0.12
    // becomes 1 and wraps to 0.
    float shifted = phase_ + (1 - width);
    if (shifted >= 1) shifted -= 1;
    v -= blep(shifted, dt);
    advance(hz);
    return v;
}

float Osc::Triangle(float hz) {
    // Climbs from -1 to 1 at phase 0.5 and back; with no jump in level it goes without blep.
    const float v = phase_ < 0.5f ? 4 * phase_ - 1 : 3 - 4 * phase_;
    advance(hz);
    return v;
}

Svf::Out Svf::Step(float x, float cutoffHz, float q) {
    // The tangent below shoots up towards half the sample rate, so the cutoff stops at 0.45 of the
    // rate, about 9922 Hz at 22050.
    const float fc = std::clamp(cutoffHz, 10.0f, Rate() * 0.45f);
    const float g = std::tan(kPi * fc / Rate());
    // The band output peaks at a gain of about q, so raising q makes a band louder as well as
    // narrower.
    const float k = 1.0f / std::max(q, 0.05f);
    const float a1 = 1 / (1 + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = x - s2_;
    const float v1 = a1 * s1_ + a2 * v3;
    const float v2 = s2_ + a2 * s1_ + a3 * v3;
    s1_ = 2 * v1 - s1_;
    s2_ = 2 * v2 - s2_;
    return {v2, v1, x - k * v1 - v2};
}

float OnePole::Low(float x, float cutoffHz) {
    // The share of the gap closed per sample, between 0 and 1: 40 Hz at a rate of 22050 gives
    // about 0.011.
    const float a = 1 - std::exp(-kTau * std::max(cutoffHz, 1.0f) / Rate());
    z_ += a * (x - z_);
    return z_;
}

Vowel Mix(const Vowel& a, const Vowel& b, float t) {
    return {Lerp(a.f1, b.f1, t), Lerp(a.f2, b.f2, t), Lerp(a.f3, b.f3, t), Lerp(a.g2, b.g2, t), Lerp(a.g3, b.g3, t)};
}

Vowel Scaled(const Vowel& v, float factor) { return {v.f1 * factor, v.f2 * factor, v.f3 * factor, v.g2, v.g3}; }

float Formants::Step(float x, const Vowel& v, float q) {
    return b1_.Band(x, v.f1, q) + v.g2 * b2_.Band(x, v.f2, q * 1.5f) + v.g3 * b3_.Band(x, v.f3, q * 2);
}

void MixInto(Wave& out, const Wave& in, int at, float gain, bool wrap) {
    const int n = static_cast<int>(out.size());
    // Also protects the remainder below from dividing by zero.
    if (n == 0) return;
    for (std::size_t i = 0; i < in.size(); ++i) {
        int j = at + static_cast<int>(i);
        // The second remainder handles negative positions: -3 in a clip of 10 lands on 7.
        if (wrap) j = ((j % n) + n) % n;
        else if (j < 0 || j >= n) continue;
        out[static_cast<std::size_t>(j)] += gain * in[i];
    }
}

void Normalise(Wave& w, float peak) {
    float top = 0;
    for (float s : w) top = std::max(top, std::fabs(s));
    // A silent clip stays silent instead of being divided by almost nothing.
    if (top <= 1e-9f) return;
    const float k = peak / top;
    for (float& s : w) s *= k;
}

void FadeEdges(Wave& w, float inSeconds, float outSeconds) {
    const int n = static_cast<int>(w.size());
    // Limited to the clip's length; in a very short clip the two fades overlap and multiply.
    const int fi = std::min(n, Samples(inSeconds)), fo = std::min(n, Samples(outSeconds));
    for (int i = 0; i < fi; ++i) w[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(fi);
    for (int i = 0; i < fo; ++i) w[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fo);
}

// The division keeps an input of 1 at 1 however strong the drive; amount must not be 0.
float Drive(float x, float amount) { return std::tanh(x * amount) / std::tanh(amount); }

namespace {
// Runs a filter over the clip; a loop is run twice so the second pass starts with the end's tail.
template <class F>
void processLooped(Wave& w, bool loop, F&& step) {
    if (!loop) {
        for (float& s : w) s = step(s);
        return;
    }
    // The first pass drops its output and leaves the clip unchanged; it only fills the filter's
    // memory.
    for (float s : w) step(s);
    for (float& s : w) s = step(s);
}

class Comb {
public:
    Comb(int length, float feedback) : line_(static_cast<std::size_t>(std::max(1, length)), 0.0f), feedback_(feedback) {}
    float Step(float x) {
        const float out = line_[pos_];
        // Smoothing inside the feedback path makes high frequencies die away sooner than low ones.
        damp_ = out * 0.7f + damp_ * 0.3f;
        line_[pos_] = x + damp_ * feedback_;
        if (++pos_ == line_.size()) pos_ = 0;
        return out;
    }

private:
    std::vector<float> line_;
    std::size_t pos_ = 0;
    float feedback_, damp_ = 0;
};

class AllPass {
public:
    explicit AllPass(int length) : line_(static_cast<std::size_t>(std::max(1, length)), 0.0f) {}
    float Step(float x) {
        const float delayed = line_[pos_];
        const float out = delayed - 0.5f * x;
        line_[pos_] = x + 0.5f * delayed;
        if (++pos_ == line_.size()) pos_ = 0;
        return out;
    }

private:
    std::vector<float> line_;
    std::size_t pos_ = 0;
};
}  // namespace

void Reverb(Wave& w, float mix, float size, bool loop) {
    // Delay lengths are written in samples at 44100 Hz: at 22050 and size 1, 1557 becomes 778.
    const float scale = Rate() / 44100.0f * size;
    auto len = [&](int samples44) { return static_cast<int>(static_cast<float>(samples44) * scale); };
    // Unequal lengths keep the four echo trains from falling together.
    Comb combs[] = {Comb(len(1557), 0.8f), Comb(len(1617), 0.79f), Comb(len(1491), 0.81f), Comb(len(1422), 0.8f)};
    AllPass passes[] = {AllPass(len(556)), AllPass(len(441))};
    processLooped(w, loop, [&](float x) {
        float wet = 0;
        for (Comb& c : combs) wet += c.Step(x * 0.25f);
        for (AllPass& p : passes) wet = p.Step(wet);
        return x * (1 - mix) + wet * mix * 1.6f;
    });
}

void Echo(Wave& w, float seconds, float feedback, float mix, bool loop) {
    std::vector<float> line(static_cast<std::size_t>(std::max(1, Samples(seconds))), 0.0f);
    std::size_t pos = 0;
    OnePole tone;
    processLooped(w, loop, [&](float x) {
        const float delayed = line[pos];
        // The old sample is read before this overwrites it. Each trip round is filtered again, so
        // repeats get duller, and feedback has to stay below 1 for them to die out.
        line[pos] = x + tone.Low(delayed, 3000) * feedback;
        if (++pos == line.size()) pos = 0;
        return x + delayed * mix;
    });
}

}  // namespace gen
