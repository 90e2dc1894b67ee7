#pragma once
// The game's small sound synthesiser: oscillators, noise, envelopes, filters, formants and a little
// room, used by the sound bank to make every clip from code. Everything is deterministic: a clip is
// a function of its recipe and its seed, so the generated files never change unless a recipe does.
#include <cstdint>
#include <string_view>
#include <vector>

namespace gen {

// Samples of one mono clip, -1..1.
using Wave = std::vector<float>;

// The sample rate a clip is being rendered at (Hz); set by the bank per clip (music is rendered at a
// lower rate than effects to keep the files small).
float Rate();
void SetRate(float hz);

inline int Samples(float seconds) { return seconds <= 0 ? 0 : static_cast<int>(seconds * Rate() + 0.5f); }

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 6.28318530717959f;

// Frequency of a MIDI note (69 = A 440 Hz).
float Midi(float note);
// Linear interpolation, and a smooth 0..1 ramp between two times.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Smooth(float t0, float t1, float t);

// A seeded generator (splitmix64); the seed of a clip is its name's hash so clips differ but repeat.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    float Uniform();                      // [0, 1)
    float Range(float lo, float hi);      // [lo, hi)
    float Noise() { return Range(-1, 1); }
    int Below(int n);                     // [0, n)

private:
    std::uint64_t state_;
};
std::uint64_t SeedOf(std::string_view name);

// Attack, decay, sustain level and release; `length` is the note's held time (release follows it).
struct Adsr {
    float a = 0.005f, d = 0.1f, s = 0.7f, r = 0.1f;
    float At(float t, float length) const;
};
// A percussive envelope: a short rise then an exponential fall with time constant `tau` (s).
float Perc(float t, float attack, float tau);

// A phase-accumulating oscillator; the frequency may change every sample.
class Osc {
public:
    explicit Osc(float phase = 0) : phase_(phase) {}
    float Sine(float hz);
    float Saw(float hz);       // band-limited with polyBLEP
    float Square(float hz, float width = 0.5f);
    float Triangle(float hz);

private:
    void advance(float hz);
    float phase_ = 0;  // 0..1
    float inc_ = 0;
};

// A state-variable filter (topology preserving: stable while its cutoff moves every sample).
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out Step(float x, float cutoffHz, float q);
    float Low(float x, float hz, float q = 0.707f) { return Step(x, hz, q).low; }
    float Band(float x, float hz, float q) { return Step(x, hz, q).band; }
    float High(float x, float hz, float q = 0.707f) { return Step(x, hz, q).high; }

private:
    float s1_ = 0, s2_ = 0;
};

// A one-pole low-pass (smoothing) filter.
class OnePole {
public:
    float Low(float x, float cutoffHz);
    float High(float x, float cutoffHz) { return x - Low(x, cutoffHz); }

private:
    float z_ = 0;
};

// The first three resonances of a voiced sound, as a mouth shapes them.
struct Vowel {
    float f1, f2, f3;  // Hz
    float g2, g3;      // levels of the second and third band relative to the first
};
namespace vowels {
constexpr Vowel A{750, 1200, 2500, 0.5f, 0.25f};
constexpr Vowel E{450, 1900, 2600, 0.35f, 0.25f};
constexpr Vowel I{300, 2300, 3000, 0.25f, 0.2f};
constexpr Vowel O{480, 850, 2400, 0.45f, 0.15f};
constexpr Vowel U{320, 700, 2300, 0.3f, 0.1f};
}  // namespace vowels
Vowel Mix(const Vowel& a, const Vowel& b, float t);
// Scales a vowel's resonances (a large throat is below 1, a small one above).
Vowel Scaled(const Vowel& v, float factor);

// Three band-pass resonators in parallel: a source (a buzz or noise) through a vowel.
class Formants {
public:
    float Step(float x, const Vowel& v, float q = 6);

private:
    Svf b1_, b2_, b3_;
};

// Adds `in` into `out` from sample `at`, scaled by `gain`; with `wrap` what runs past the end comes
// back in at the start (loops).
void MixInto(Wave& out, const Wave& in, int at, float gain, bool wrap = false);
// Scales so that the loudest sample is `peak`.
void Normalise(Wave& w, float peak);
// Short fades at both ends so that a clip never starts or stops with a click.
void FadeEdges(Wave& w, float inSeconds, float outSeconds);
// A soft saturation (tanh-shaped) for growls and drums.
float Drive(float x, float amount);

// A small room: four feedback combs and two all-passes. With `loop` the clip is treated as a
// circle (the tail of its end rings into its start), so a music loop stays seamless.
void Reverb(Wave& w, float mix, float size, bool loop);
// An echo of `seconds` with `feedback`; circular like the reverb when `loop` is set.
void Echo(Wave& w, float seconds, float feedback, float mix, bool loop);

}  // namespace gen
