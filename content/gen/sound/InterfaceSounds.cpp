// Clicks, chimes and fanfares of the menus, and the skills' casting sounds.
#include <cmath>

#include "content/gen/sound/Instruments.h"
#include "content/gen/sound/SoundBank.h"

namespace gen {
namespace {

// Notes (MIDI number, start in seconds, held seconds) played on one instrument into a clip.
struct Note {
    float midi, at, held;
};
template <class Play>
Wave Sequence(float seconds, const std::vector<Note>& notes, Play&& play, float gain = 1) {
    // The buffer has the clip's length, not the notes' total, so times in the list are measured
    // from the clip's start.
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    for (const Note& n : notes) MixInto(w, play(Midi(n.midi), n.held), Samples(n.at), gain);
    return w;
}

Wave Click(Rng& rng, float seconds) {
    // A soft wooden tick with a tiny high pluck: short, never harsh.
    Wave w = Mallet(Midi(91), 0.05f);
    // The mallet note is 0.65 s long even for a held time of 0.05, so it is cut to the clip here.
    w.resize(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    MixInto(w, NoiseBand(0.02f, rng, [](float) { return 4500; }, 2, [](float t) { return Perc(t, 0.0003f, 0.003f); }), 0, 0.5f);
    // The extra decay brings the level to about 2% at 0.15 s, so the cut above isn't heard as a
    // click. It comes after the mix to cover the noise too.
    for (std::size_t i = 0; i < w.size(); ++i) w[i] *= std::exp(-static_cast<float>(i) / Rate() / 0.04f);
    return w;
}

Wave Whoosh(Rng& rng, float seconds, bool up) {
    // The band runs from 500 to 5500 Hz when opening and back down when closing, scaled so the
    // sweep always fills the clip.
    Wave w = NoiseBand(seconds, rng, [=](float t) { return up ? 500 + 5000 * t / seconds : 5500 - 5000 * t / seconds; }, 1.2f,
                       [=](float t) { return std::sin(kPi * t / seconds); });
    // The chime marks the end of the movement when rising (0.22 s into 0.4) and its start when
    // falling (0.04 s), on a lower note.
    MixInto(w, Bell(Midi(up ? 84 : 79), 0.15f, 2, 1), Samples(up ? seconds * 0.55f : seconds * 0.1f), 0.25f);
    return w;
}

Wave Coin(Rng&, float seconds) {
    // The second note lies seven semitones up, a fifth, and enters while the first still rings.
    return Sequence(seconds, {{88, 0, 0.2f}, {95, 0.08f, 0.45f}}, [](float hz, float held) { return Bell(hz, held, 2.0f, 1.2f); });
}

Wave Fanfare(Rng& rng, float seconds, const std::vector<Note>& notes) {
    Wave w = Sequence(seconds, notes, [](float hz, float held) { return Bell(hz, held, 2.0f, 1.5f); }, 0.8f);
    // The same notes again on strings, an octave lower because the frequency is halved. The
    // generator is captured by reference, which works because Sequence calls the function before
    // it returns.
    MixInto(w, Sequence(seconds, notes, [&](float hz, float held) { return Pluck(hz * 0.5f, held, 0.7f, rng); }), 0, 0.5f);
    // Applied once to the finished mix, so bells and strings share one room.
    Reverb(w, 0.25f, 1, false);
    return w;
}

Wave Swipe(Rng& rng, float seconds) {
    // Three claws through the air, each a fast band sweep down.
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    // The claws start 0.05 s apart and overlap. Each sweep falls from 6000 to 1200 Hz in its 0.16
    // s; a longer burst needs a gentler slope, since this one reaches zero at 0.2 s.
    for (int i = 0; i < 3; ++i)
        MixInto(w, NoiseBand(0.16f, rng, [](float t) { return 6000 - 30000 * t; }, 2.5f, [](float t) { return std::sin(kPi * t / 0.16f); }),
                Samples(0.05f * static_cast<float>(i)), 1);
    return w;
}

Wave Frost(Rng& rng, float seconds) {
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    for (int i = 0; i < 9; ++i) {
        // Bells begin only in the first 60% of the clip, leaving the end to their ringing and the
        // reverb.
        const float at = rng.Range(0, seconds * 0.6f);
        // Below(8) gives 0 to 7, so the notes are whole semitones from 96 to 103.
        MixInto(w, Bell(Midi(96 + static_cast<float>(rng.Below(8))), 0.3f, 1.41f, 1.0f), Samples(at), 0.3f);
    }
    MixInto(w, NoiseBand(seconds, rng, [](float) { return 7000; }, 1.5f, [=](float t) { return Perc(t, 0.1f, seconds * 0.3f) * 0.5f; }), 0,
            1);
    Reverb(w, 0.3f, 0.8f, false);
    return w;
}

Wave Shimmer(Rng& rng, float seconds) {
    // A rising shimmer: stacked sines gliding up an octave and a half with a tremolo, over a swell of air.
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    Osc a, b, c, trem;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const float t = static_cast<float>(i) / Rate();
        // An exponent linear in time makes the glide even to the ear: 300 Hz grows to about 849 at
        // the end.
        const float f = 300 * std::pow(2.0f, 1.5f * t / seconds);
        // The tremolo stays between 0.4 and 1, so it only ever dips below the fades.
        const float env = Smooth(0, 0.3f, t) * (1 - Smooth(seconds * 0.7f, seconds, t)) * (0.7f + 0.3f * trem.Sine(12));
        // The upper layers sit a fifth above and just off the octave; the 2.01 keeps the top one
        // from locking onto the base.
        w[i] = env * (a.Sine(f) + 0.5f * b.Sine(f * 1.5f) + 0.3f * c.Sine(f * 2.01f));
    }
    MixInto(w, NoiseBand(seconds, rng, [=](float t) { return 800 + 5000 * t / seconds; }, 2, [=](float t) { return 0.4f * std::sin(kPi * t / seconds); }),
            0, 1);
    Reverb(w, 0.3f, 1.2f, false);
    return w;
}

Wave Gust(Rng& rng, float seconds) {
    // Pitch and loudness peak together at mid-clip, the centre moving from 400 to 1800 Hz and
    // back. The power of 1.5 narrows the swell.
    return NoiseBand(seconds, rng, [=](float t) { return 400 + 1400 * std::sin(kPi * t / seconds); }, 1.8f,
                     [=](float t) { return std::pow(std::sin(kPi * t / seconds), 1.5f); });
}

SoundRecipe R(std::string path, float seconds, std::function<Wave(Rng&, float)> make, float peak = 0.7f) {
    return {.path = std::move(path), .seconds = seconds, .rate = 22050, .loop = false, .peak = peak, .make = std::move(make)};
}
}  // namespace

void AddInterfaceSounds(std::vector<SoundRecipe>& b) {
    b.push_back(R("Audio/ButtonClick", 0.15f, Click, 0.5f));
    b.push_back(R("Audio/Gold", 0.6f, Coin, 0.6f));
    b.push_back(R("Audio/PanelShow", 0.4f, [](Rng& r, float s) { return Whoosh(r, s, true); }, 0.4f));
    b.push_back(R("Audio/PanelHide", 0.4f, [](Rng& r, float s) { return Whoosh(r, s, false); }, 0.4f));
    b.push_back(R("Audio/PlayerLevelUp", 2.5f, [](Rng& r, float s) {
        // Notes 84 and 88 share a start time, so the run up the major chord lands on two notes at
        // once before 91 tops it.
        return Fanfare(r, s, {{72, 0, 0.3f}, {76, 0.15f, 0.3f}, {79, 0.3f, 0.3f}, {84, 0.45f, 1.2f}, {88, 0.45f, 1.2f}, {91, 0.9f, 1.2f}});
    }));
    b.push_back(R("Audio/QuestComplete", 2.0f, [](Rng& r, float s) {
        // Four rising notes of a minor chord, with the last held longest as the close.
        return Fanfare(r, s, {{76, 0, 0.3f}, {79, 0.2f, 0.3f}, {83, 0.4f, 0.3f}, {88, 0.6f, 1.1f}});
    }));
    b.push_back(R("Audio/QuestTips", 1.2f, [](Rng&, float s) {
        return Sequence(s, {{81, 0, 0.5f}, {86, 0.2f, 0.8f}}, [](float hz, float held) { return Bell(hz, held, 3.0f, 1.2f); });
    }, 0.55f));
    b.push_back(R("Audio/Skill/Claw", 0.5f, Swipe));
    b.push_back(R("Audio/Skill/Frost", 1.2f, Frost));
    b.push_back(R("Audio/Skill/Teleport", 1.5f, Shimmer));
    b.push_back(R("Audio/Skill/Water", 0.9f, [](Rng& r, float s) { return Splash(s, 1.2f, r); }));
    b.push_back(R("Audio/Skill/Wind", 0.6f, Gust));
}

}  // namespace gen
