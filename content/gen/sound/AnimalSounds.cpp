// The animals' sounds: footsteps on each ground, calls, bites and hits.
#include <cmath>

#include "content/gen/sound/SoundBank.h"

namespace gen {
namespace {
using namespace vowels;

// A footstep: a muffled contact, then the ground's own texture (grains of grass, grit, mud).
Wave Step(Rng& rng, float seconds, float thudHz, float grainHz, float grains, float squelch) {
    // The thud sets the clip's length, and the ground's texture is mixed into it afterwards.
    Wave w = Thud(seconds, thudHz, 0.035f, rng, 0.5f);
    // Turned down before the grains go in, so only the thud is softened and the texture keeps its
    // own level.
    for (float& s : w) s *= 0.8f;
    // Grains: tiny clicks scattered over the first tenth of a second.
    const int count = static_cast<int>(grains);
    // Each grain starts within 0.09 s and lasts 0.012 s, so the last one is over by 0.102 s, well
    // inside the shortest step of 0.25 s. A count of zero leaves the bare thud.
    for (int g = 0; g < count; ++g) {
        const float at = rng.Range(0.0f, 0.09f);
        Wave grain = NoiseBand(0.012f, rng, [=](float) { return grainHz; }, 1.5f,
                               [](float t) { return Perc(t, 0.0005f, 0.003f); });
        // The start time was drawn into a local before the grain's noise, which fixes the order of
        // the random draws; moving it into this call would leave that order to the compiler and
        // change the sound for a given seed.
        MixInto(w, grain, Samples(at), rng.Range(0.4f, 1.2f));
    }
    // Only mud passes a squelch. Its band centre slides from 1150 Hz towards 250 Hz as the
    // exponential dies, and 0.6 becomes a mix gain of 1.5.
    if (squelch > 0) {
        Wave mud = NoiseBand(seconds, rng, [](float t) { return 900 * std::exp(-t * 8) + 250; }, 4,
                             [](float t) { return Perc(t, 0.01f, 0.06f); });
        MixInto(w, mud, Samples(0.01f), squelch * 2.5f);
    }
    return w;
}

Wave Bite(Rng& rng, float seconds) {
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    // The jaws' rush of air, then the teeth meeting twice.
    MixInto(w, NoiseBand(0.12f, rng, [](float t) { return 1500 + 8000 * t; }, 1.2f, [](float t) { return Smooth(0, 0.1f, t); }), 0,
            0.4f);
    // The first click falls at 0.11 s, just before the 0.12 s rush of air ends, and the second 25
    // ms later. The thud below also starts at 0.11 s, so all three times have to move together.
    for (float at : {0.11f, 0.135f}) {
        MixInto(w, NoiseBand(0.03f, rng, [](float) { return 3800; }, 2, [](float t) { return Perc(t, 0.0003f, 0.006f); }),
                Samples(at), 1.4f);
    }
    MixInto(w, Thud(0.2f, 140, 0.04f, rng, 0.6f), Samples(0.11f), 0.8f);
    return w;
}

Wave Hit(Rng& rng, float seconds, float hz) {
    // The low thud gives the weight; the short noise burst mixed in at sample 0 gives the strike
    // its edge, so both must begin together.
    Wave w = Thud(seconds, hz, 0.07f, rng, 0.8f);
    MixInto(w, NoiseBand(0.08f, rng, [](float) { return 1200; }, 0.8f, [](float t) { return Perc(t, 0.0005f, 0.015f); }), 0,
            0.9f);
    return w;
}

// One syllable of a call that rises and falls between two pitches.
std::function<float(float)> Syllables(std::vector<std::pair<float, float>> spans) {
    // The spans are captured by value because the returned function outlives the parameter. Taking
    // the maximum instead of the sum keeps the level from passing 1 where spans touch. Each span
    // needs 0.03 s to rise and 0.06 s to fall, so one shorter than 0.09 s never reaches full
    // level; no spans at all means silence.
    return [spans](float t) {
        float v = 0;
        for (auto [a, b] : spans) v = std::max(v, Smooth(a, a + 0.03f, t) * (1 - Smooth(b - 0.06f, b, t)));
        return v;
    };
}

Wave Howl(Rng& rng, float seconds) {
    // The rise takes a fixed 0.45 s while the fall starts at 60% of the clip. At 2 s the pitch
    // climbs from 330 to 520 Hz, holds, then sinks from 1.2 s to 400 Hz. Below 0.75 s the fall
    // would begin before the rise had finished. The vibrato fades in between 0.5 and 0.8 s, so the
    // opening glide stays smooth.
    VoiceShape s{
        .pitch = [=](float t) { return 330 + 190 * Smooth(0.0f, 0.45f, t) - 120 * Smooth(seconds * 0.6f, seconds, t) +
                                       6 * std::sin(kTau * 5.5f * t) * Smooth(0.5f, 0.8f, t); },
        .vowel = [=](float t) { return Mix(Mix(U, O, Smooth(0, 0.4f, t)), U, Smooth(seconds * 0.6f, seconds, t)); },
        .loudness = [=](float t) { return Smooth(0, 0.25f, t) * (1 - Smooth(seconds * 0.7f, seconds, t)); },
        .rough = 0, .breath = 0.03f, .buzz = 0.3f, .q = 10};
    return Voice(s, seconds, rng);
}

Wave Growl(Rng& rng, float seconds, float hz, float throat) {
    // The pitch wanders 10% either side of hz (110 gives 99 to 121) and the vowel drifts at a
    // different rate, so the two don't repeat in step. Larger animals pass a smaller throat: wolf
    // 0.9, bear 0.7, crocodile 0.6.
    VoiceShape s{.pitch = [=](float t) { return hz * (1 + 0.1f * std::sin(kTau * 1.3f * t)); },
                 .vowel = [=](float t) { return Scaled(Mix(O, A, 0.5f + 0.5f * std::sin(kTau * 0.9f * t)), throat); },
                 .loudness = [=](float t) { return Smooth(0, 0.15f, t) * (1 - Smooth(seconds * 0.6f, seconds, t)); },
                 .rough = 0.9f, .breath = 0.25f, .buzz = 1, .q = 4};
    return Voice(s, seconds, rng);
}

Wave Grunts(Rng& rng, float seconds, float hz, int count) {
    // The count is a divisor and must be at least 1. Three grunts in 0.6 s get slots of 0.2 s,
    // each sounding for its first 0.12 s and silent for the rest.
    const float each = seconds / static_cast<float>(count);
    std::vector<std::pair<float, float>> spans;
    for (int i = 0; i < count; ++i) spans.push_back({each * static_cast<float>(i), each * (static_cast<float>(i) + 0.6f)});
    // The fmod restarts the fall in every slot, in step with the spans. At 120 Hz a grunt starts
    // at 138 and has reached about 116 when its span closes.
    VoiceShape s{.pitch = [=](float t) { return hz * (1.15f - 0.3f * std::fmod(t, each) / each); },
                 .vowel = [=](float t) { return Mix(O, U, std::fmod(t, each) / each); },
                 .loudness = Syllables(spans), .rough = 0.7f, .breath = 0.35f, .buzz = 1, .q = 4};
    return Voice(s, seconds, rng);
}

Wave Bleat(Rng& rng, float seconds, float hz) {
    // A quick 8 Hz tremble of 5% rides on a slow sag that has lowered the pitch by 10% at the end.
    VoiceShape s{.pitch = [=](float t) { return hz * (1 + 0.05f * std::sin(kTau * 8 * t)) * (1 - 0.1f * t / seconds); },
                 .vowel = [=](float t) { return Mix(E, A, Smooth(0.05f, seconds * 0.5f, t)); },
                 .loudness = [=](float t) {
                     // The same 8 Hz sine as in the pitch, so loudness and pitch tremble together.
                     // The factor swings between 0.4 and 1, which never lifts the level above the
                     // fades.
                     return Smooth(0, 0.05f, t) * (1 - Smooth(seconds * 0.6f, seconds, t)) * (0.7f + 0.3f * std::sin(kTau * 8 * t));
                 },
                 .rough = 0.1f, .breath = 0.08f, .buzz = 1, .q = 7};
    return Voice(s, seconds, rng);
}

Wave Honks(Rng& rng, float seconds, float hz) {
    // The pitch restarts at half the clip, exactly where the second loudness span opens; change
    // one and the other must follow, or the honk would jump in pitch while sounding.
    VoiceShape s{.pitch = [=](float t) { return hz * (1.1f - 0.15f * std::fmod(t, seconds * 0.5f) / (seconds * 0.5f)); },
                 .vowel = [](float) { return Scaled(A, 1.35f); },
                 .loudness = Syllables({{0.0f, seconds * 0.38f}, {seconds * 0.5f, seconds * 0.9f}}),
                 .rough = 0.15f, .breath = 0.05f, .buzz = 1, .q = 12};
    return Voice(s, seconds, rng);
}

Wave Screech(Rng& rng, float seconds, float hz, int count) {
    // Slots work as in Grunts, but 80% of each one sounds, leaving shorter gaps. The count must
    // again be at least 1.
    const float each = seconds / static_cast<float>(count);
    std::vector<std::pair<float, float>> spans;
    for (int i = 0; i < count; ++i) spans.push_back({each * static_cast<float>(i), each * (static_cast<float>(i) + 0.8f)});
    VoiceShape s{.pitch = [=](float t) {
                     // Position within the current cry, from 0 up to 1. It drops the pitch from
                     // 1.1 to 0.75 of hz while a 30 Hz flutter of 2% roughens it.
                     const float p = std::fmod(t, each) / each;
                     return hz * (1.1f - 0.35f * p) * (1 + 0.02f * std::sin(kTau * 30 * t));
                 },
                 .vowel = [=](float t) { return Scaled(Mix(I, A, std::fmod(t, each) / each), 1.5f); },
                 .loudness = Syllables(spans), .rough = 0.05f, .breath = 0.1f, .buzz = 0.8f, .q = 5};
    return Voice(s, seconds, rng);
}

Wave Chirps(Rng& rng, float seconds, float hz, int count) {
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    for (int c = 0; c < count; ++c) {
        const float len = rng.Range(0.05f, 0.1f);
        // Starts are spread evenly, then nudged by up to 0.03 s. With four chirps in 0.6 s the
        // last ends by about 0.505 s, so the nudge can't push it past the clip.
        const float start = (seconds - len) * static_cast<float>(c) / static_cast<float>(std::max(1, count)) + rng.Range(0, 0.03f);
        // A negative rise makes a falling chirp. At 3600 Hz the highest possible pitch is 4320 *
        // 1.5 + 300 = 6780 Hz, below half the recipe's 22050 Hz rate.
        const float base = hz * rng.Range(0.85f, 1.2f), rise = rng.Range(-0.3f, 0.5f);
        Wave chirp(static_cast<std::size_t>(Samples(len)));
        // New oscillators for each chirp, so no phase carries over from the last. Each must be
        // advanced once per sample to keep its pitch.
        Osc o, fm;
        for (std::size_t i = 0; i < chirp.size(); ++i) {
            const float t = static_cast<float>(i) / Rate();
            const float f = base * (1 + rise * t / len) + 300 * fm.Sine(45);
            // Half a sine as the envelope: it opens at zero and closes near zero, so the chirp has
            // no click at either end.
            chirp[i] = o.Sine(f) * std::sin(kPi * t / len);
        }
        MixInto(w, chirp, Samples(start), 1);
    }
    return w;
}

Wave Whistle(Rng& rng, float seconds) {
    // A dolphin's rising whistle, then a train of clicks.
    VoiceShape s{.pitch = [=](float t) { return 4200 + 2600 * Smooth(0, seconds * 0.5f, t) + 500 * std::sin(kTau * 6 * t); },
                 .vowel = [](float) { return Scaled(I, 2.0f); },
                 .loudness = [=](float t) { return Smooth(0, 0.05f, t) * (1 - Smooth(seconds * 0.45f, seconds * 0.6f, t)); },
                 .rough = 0, .breath = 0.01f, .buzz = 0, .q = 3};
    Wave w = Voice(s, seconds, rng);
    // The whistle has faded out at 60% of the clip, so the clicks start just after it. Stopping
    // 0.02 s early leaves room for the last 6 ms click.
    for (float at = seconds * 0.62f; at < seconds - 0.02f; at += rng.Range(0.015f, 0.03f))
        MixInto(w, NoiseBand(0.006f, rng, [](float) { return 6000; }, 2, [](float t) { return Perc(t, 0.0002f, 0.0015f); }),
                Samples(at), 1.5f);
    return w;
}

Wave Wings(Rng& rng, float seconds) {
    // A flock lifting off: quick wing beats slowing and fading, a few calls among them.
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    float at = 0;
    // Time, not the beat number, ends this loop; each pass moves on by at least 0.06 s. The last
    // 0.1 s is left free for a full 0.08 s beat.
    for (int beat = 0; at < seconds - 0.1f; ++beat) {
        MixInto(w, NoiseBand(0.08f, rng, [](float t) { return 700 + 2500 * t; }, 0.9f, [](float t) { return Perc(t, 0.01f, 0.025f); }),
                Samples(at), 0.9f * (1 - at / seconds));
        // The gap widens by 4 ms a beat, which slows the flock, and the random part keeps the
        // beats from sounding mechanical.
        at += 0.06f + 0.004f * static_cast<float>(beat) + rng.Range(0, 0.02f);
    }
    // In a 1.2 s clip the calls fill 0.72 s from 0.15 s on, so they end before the wings do.
    MixInto(w, Chirps(rng, seconds * 0.6f, 3400, 4), Samples(0.15f), 0.25f);
    return w;
}

// Makers that need only the generator and the length, such as Howl, are passed as they are; the
// others are wrapped in a lambda that fixes their extra arguments.
SoundRecipe R(std::string path, float seconds, std::function<Wave(Rng&, float)> make, float peak = 0.8f) {
    return {.path = std::move(path), .seconds = seconds, .rate = 22050, .loop = false, .peak = peak, .make = std::move(make)};
}
}  // namespace

void AddAnimalSounds(std::vector<SoundRecipe>& b) {
    // Steps: the default set is grass; the maps pick dry ground or mud, and water when wading.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        // Gives 82, 94 and 106 Hz for the three variants; dirt sits 30 Hz above and mud 10 Hz
        // below.
        const float f = 70 + 12 * static_cast<float>(i);
        // The recipe outlives this pass of the loop, so f must be captured by value. The 0.5 peak
        // keeps steps below the default 0.8 of the voices.
        b.push_back(R("Animals/Audio/Step" + n, 0.25f, [=](Rng& r, float s) { return Step(r, s, f, 3200, 14, 0); }, 0.5f));
        b.push_back(R("Animals/Audio/Steps/Dirt" + n, 0.25f, [=](Rng& r, float s) { return Step(r, s, f + 30, 2400, 7, 0); }, 0.5f));
        b.push_back(R("Animals/Audio/Steps/Mud" + n, 0.3f, [=](Rng& r, float s) { return Step(r, s, f - 10, 1500, 2, 0.6f); }, 0.5f));
        // The splash grows with the variant: 0.4, 0.45, 0.5.
        b.push_back(R("Animals/Audio/Steps/Water" + n, 0.35f, [=](Rng& r, float s) { return Splash(s, 0.35f + 0.05f * static_cast<float>(i), r); },
                      0.5f));
    }
    const std::string v = "Animals/Audio/Voice/";
    b.push_back(R(v + "Bite", 0.35f, Bite));
    b.push_back(R(v + "Hit", 0.4f, [](Rng& r, float s) { return Hit(r, s, 85); }));
    b.push_back(R(v + "Fall", 0.6f, [](Rng& r, float s) { return Thud(s, 60, 0.15f, r, 0.7f); }));
    b.push_back(R(v + "WolfHowl", 2.0f, Howl));
    b.push_back(R(v + "WolfGrowl", 0.9f, [](Rng& r, float s) { return Growl(r, s, 110, 0.9f); }));
    b.push_back(R(v + "BearGrowl", 1.3f, [](Rng& r, float s) { return Growl(r, s, 75, 0.7f); }));
    b.push_back(R(v + "CrocHiss", 1.0f, [](Rng& r, float s) {
        // The growl supplies the low body; the hiss is laid over it at the same length and fades
        // over the second half.
        Wave w = Growl(r, s, 48, 0.6f);
        MixInto(w, NoiseBand(s, r, [](float) { return 3500; }, 0.7f, [=](float t) { return Smooth(0, 0.2f, t) * (1 - Smooth(s * 0.5f, s, t)); }),
                0, 0.5f);
        return w;
    }));
    b.push_back(R(v + "BoarGrunt", 0.6f, [](Rng& r, float s) { return Grunts(r, s, 120, 3); }));
    b.push_back(R(v + "DeerCall", 0.7f, [](Rng& r, float s) { return Bleat(r, s, 620); }));
    b.push_back(R(v + "RabbitSqueak", 0.35f, [](Rng& r, float s) { return Screech(r, s, 1500, 2); }, 0.5f));
    b.push_back(R(v + "GoatBleat", 0.8f, [](Rng& r, float s) { return Bleat(r, s, 430); }));
    b.push_back(R(v + "GooseHonk", 0.7f, [](Rng& r, float s) { return Honks(r, s, 360); }));
    b.push_back(R(v + "GullCall", 1.0f, [](Rng& r, float s) { return Screech(r, s, 1100, 3); }));
    b.push_back(R(v + "EagleCry", 1.0f, [](Rng& r, float s) { return Screech(r, s, 1900, 2); }));
    b.push_back(R(v + "BirdChirp", 0.6f, [](Rng& r, float s) { return Chirps(r, s, 3600, 4); }, 0.6f));
    b.push_back(R(v + "DolphinWhistle", 1.0f, Whistle));
    b.push_back(R(v + "FishSplash", 0.5f, [](Rng& r, float s) { return Splash(s, 0.5f, r); }, 0.6f));
    b.push_back(R(v + "FlockTakeoff", 1.2f, Wings, 0.7f));
}

}  // namespace gen
