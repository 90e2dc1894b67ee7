// The large creature's sounds: roars of a big throat, its breath, sniffs, gulps, jaws and heavy steps.
#include <cmath>

#include "content/gen/sound/SoundBank.h"

namespace gen {
namespace {
using namespace vowels;

// A roar: a deep buzz with a half-pitched rumble through a large, opening mouth, over a hiss of air.
Wave Roar(Rng& rng, float seconds, float hz, float bend, float throat) {
    // With hz 62 and bend 0.35 the pitch climbs to about 84 Hz at 30% of the clip, holds until
    // 40%, then sinks to about 53. The fall is 1.4 times the rise, so a roar ends below where it
    // began.
    VoiceShape s{
        .pitch = [=](float t) { return hz * (1 + bend * Smooth(0, seconds * 0.3f, t) - bend * 1.4f * Smooth(seconds * 0.4f, seconds, t)); },
        .vowel = [=](float t) { return Scaled(Mix(Mix(O, A, Smooth(0, seconds * 0.3f, t)), U, Smooth(seconds * 0.6f, seconds, t)), throat); },
        .loudness = [=](float t) { return Smooth(0, seconds * 0.15f, t) * (1 - Smooth(seconds * 0.55f, seconds, t)); },
        .rough = 0.9f, .breath = 0.3f, .buzz = 1, .q = 4};
    Wave w = Voice(s, seconds, rng);
    // Drive responds to level, so the voice is brought to a known peak first; otherwise the amount
    // of grit would vary with pitch and throat.
    Normalise(w, 1);
    for (float& x : w) x = Drive(x, 1.5f);
    // One filter runs over the whole wave because it carries state between samples. It has to
    // follow Drive, to take off the harsh top that the distortion adds.
    Svf lp;
    for (float& x : w) x = lp.Low(x, 2600);
    return w;
}

Wave Breath(Rng& rng, float seconds) {
    // Two slow breaths: in (rising band) and out (falling), with a low rumble under them.
    Wave w = NoiseBand(seconds, rng, [=](float t) { return t < seconds * 0.45f ? 300 + 500 * t : 700 - 250 * t; }, 1.5f,
                       [=](float t) { return std::pow(std::sin(kPi * std::fmod(t, seconds * 0.5f) / (seconds * 0.5f)), 2.0f); });
    // The rumble swells once across the clip while the noise above it swells twice, so it ties the
    // two breaths together.
    VoiceShape rumble{.pitch = [](float) { return 42.0f; }, .vowel = [](float) { return Scaled(O, 0.5f); },
                      .loudness = [=](float t) { return 0.5f * std::sin(kPi * t / seconds); }, .rough = 0.8f, .breath = 0.2f,
                      .buzz = 1, .q = 3};
    MixInto(w, Voice(rumble, seconds, rng), 0, 0.7f);
    return w;
}

Wave Sniffs(Rng& rng, float seconds) {
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    // Each sniff lasts 0.14 s, which leaves short gaps between them; the last ends at 0.48 s and
    // the rest of the 0.8 s clip stays quiet.
    for (float at : {0.0f, 0.18f, 0.34f})
        MixInto(w, NoiseBand(0.14f, rng, [](float t) { return 1800 + 6000 * t; }, 2.5f, [](float t) { return Perc(t, 0.03f, 0.04f); }),
                Samples(at), 1);
    return w;
}

Wave Gulp(Rng& rng, float seconds) {
    // A wet gulp: a low sine bending down, then a throat knock.
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    Osc o;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / Rate();
        // The pitch holds 260 Hz for 0.05 s, then bends to 80 Hz by 0.3 s.
        w[i] = o.Sine(260 - 180 * Smooth(0.05f, 0.3f, t)) * Perc(t, 0.03f, 0.12f);
    }
    // The knock lands at 0.28 s, as the bend bottoms out, and is over by 0.58 s.
    MixInto(w, Thud(0.3f, 70, 0.05f, rng, 0.9f), Samples(0.28f), 0.8f);
    MixInto(w, NoiseBand(0.2f, rng, [](float) { return 500; }, 3, [](float t) { return Perc(t, 0.01f, 0.05f); }), Samples(0.02f), 0.6f);
    return w;
}

Wave JawSnap(Rng& rng, float seconds) {
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    // The rush of air grows until 0.15 s and stops exactly where the thud and the crack begin; all
    // three figures must change together. The 0.25 s thud then fills the 0.4 s clip to its end.
    MixInto(w, NoiseBand(0.15f, rng, [](float t) { return 600 + 3000 * t; }, 1, [](float t) { return Smooth(0, 0.15f, t); }), 0, 0.4f);
    MixInto(w, Thud(0.25f, 110, 0.05f, rng, 1.2f), Samples(0.15f), 1);
    MixInto(w, NoiseBand(0.04f, rng, [](float) { return 2500; }, 1.5f, [](float t) { return Perc(t, 0.0003f, 0.008f); }),
            Samples(0.15f), 1.2f);
    return w;
}

// The crack is the mix level of the noise burst: 1.0 for the jaw, 0.6 for the head, 0.4 for the
// tail, with the thud's pitch falling in the same order.
Wave Blow(Rng& rng, float seconds, float hz, float crack) {
    Wave w = Thud(seconds, hz, 0.09f, rng, 0.8f);
    MixInto(w, NoiseBand(0.1f, rng, [](float) { return 1800; }, 1, [](float t) { return Perc(t, 0.0005f, 0.02f); }), 0, crack);
    return w;
}

Wave Quake(Rng& rng, float seconds, float hz, float tau) {
    // A heavy step or fall: a deep thump with the ground's rattle after it.
    Wave w = Thud(seconds, hz, tau, rng, 0.6f);
    // The rattle fades over 1.5 times tau, so it outlasts the thump: 0.12 s against 0.08 for the
    // lighter step.
    MixInto(w, NoiseBand(seconds, rng, [](float) { return 180; }, 0.8f, [=](float t) { return Perc(t, 0.01f, tau * 1.5f); }), 0, 0.8f);
    // Driven after the mix, so thump and rattle are squeezed as one sound.
    for (float& x : w) x = Drive(x * 1.5f, 1.4f);
    return w;
}

// The folder is added here, so callers pass the bare name only.
SoundRecipe R(std::string path, float seconds, std::function<Wave(Rng&, float)> make, float peak = 0.85f) {
    return {.path = "Animals/Audio/Spinosaurus/" + std::move(path), .seconds = seconds, .rate = 22050, .loop = false,
            .peak = peak, .make = std::move(make)};
}
}  // namespace

void AddCreatureSounds(std::vector<SoundRecipe>& b) {
    // Pitch and throat rise together across the five roars, from 55 Hz with 0.58 to 95 Hz with
    // 0.75, so a deeper voice also has a bigger mouth.
    b.push_back(R("Rex1", 1.6f, [](Rng& r, float s) { return Roar(r, s, 62, 0.35f, 0.62f); }));
    b.push_back(R("Rex2", 1.4f, [](Rng& r, float s) { return Roar(r, s, 80, 0.5f, 0.7f); }));
    b.push_back(R("Rex3", 1.2f, [](Rng& r, float s) { return Roar(r, s, 95, 0.6f, 0.75f); }));
    b.push_back(R("Rex4", 1.2f, [](Rng& r, float s) { return Roar(r, s, 70, 0.25f, 0.65f); }));
    b.push_back(R("Rex5", 1.8f, [](Rng& r, float s) { return Roar(r, s, 55, 0.3f, 0.58f); }));
    b.push_back(R("Idlecarn", 2.0f, Breath, 0.5f));
    b.push_back(R("Sniff1", 0.8f, Sniffs, 0.6f));
    b.push_back(R("Swallow", 0.7f, Gulp, 0.7f));
    b.push_back(R("Bite", 0.4f, JawSnap));
    b.push_back(R("Hit_jaw", 0.5f, [](Rng& r, float s) { return Blow(r, s, 120, 1.0f); }));
    b.push_back(R("Hit_head", 0.5f, [](Rng& r, float s) { return Blow(r, s, 95, 0.6f); }));
    b.push_back(R("Hit_tail", 0.5f, [](Rng& r, float s) { return Blow(r, s, 70, 0.4f); }));
    b.push_back(R("Bigstep", 0.4f, [](Rng& r, float s) { return Quake(r, s, 48, 0.08f); }, 0.7f));
    b.push_back(R("Largestep", 0.8f, [](Rng& r, float s) { return Quake(r, s, 38, 0.2f); }));
    b.push_back(R("Largesplash", 0.9f, [](Rng& r, float s) { return Splash(s, 1.6f, r); }));
    b.push_back(R("Waterflush", 0.6f, [](Rng& r, float s) { return Splash(s, 0.9f, r); }, 0.6f));
}

}  // namespace gen
