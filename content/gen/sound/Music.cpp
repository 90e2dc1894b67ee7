// The music loops: one per scene, each a chord progression in its own key, tempo and instruments,
// with a melody drawn from the scale by the song's seed. Rendered as a circle so the loop is seamless.
#include <algorithm>
#include <cmath>

#include "content/gen/sound/Instruments.h"
#include "content/gen/sound/SoundBank.h"

namespace gen {
namespace {

enum class Lead { None, Flute, Bell, Mallet, Pluck };
enum class Drums { None, Soft, Hands, Tribal };

struct Song {
    const char* path;
    float bpm;
    int root;                        // MIDI note of the key's tonic (bass octave)
    std::vector<int> scale;          // semitones above the tonic
    std::vector<int> progression;    // one chord per bar: the scale degree it is built on
    Lead arpeggio;                   // the eighth-note broken chord (None: no arpeggio)
    Lead lead;                       // the melody
    Drums drums;
    float pad;                       // pad level (0: none)
    float padCutoff;                 // Hz
    float reverb;                    // room mix
    float echo;                      // echo mix (0: none)
};

constexpr float kMusicRate = 16000;

float BarSeconds(const Song& s) { return 4 * 60 / s.bpm; }
float SongSeconds(const Song& s) { return BarSeconds(s) * static_cast<float>(s.progression.size()); }

// The pitch of scale degree `d` (any integer: degrees past the scale climb octaves).
int Degree(const Song& s, int d) {
    const int n = static_cast<int>(s.scale.size());
    const int octave = (d >= 0 ? d / n : (d - n + 1) / n);
    return s.root + 12 * octave + s.scale[static_cast<std::size_t>(d - octave * n)];
}

Wave Play(Lead kind, float hz, float held, Rng& rng) {
    switch (kind) {
        case Lead::Flute: return Flute(hz, held, rng);
        case Lead::Bell: return Bell(hz, held, 3.5f, 1.2f);
        case Lead::Mallet: return Mallet(hz, held);
        case Lead::Pluck: return Pluck(hz, held, 0.5f, rng);
        case Lead::None: break;
    }
    return {};
}

void AddDrums(Wave& w, const Song& s, Rng& rng) {
    const float beat = 60 / s.bpm;
    const int beats = 4 * static_cast<int>(s.progression.size());
    const Wave kick = Kick();
    for (int b = 0; b < beats; ++b) {
        const float at = beat * static_cast<float>(b);
        switch (s.drums) {
            case Drums::Soft:
                if (b % 2 == 0) MixInto(w, kick, Samples(at), 0.5f, true);
                MixInto(w, Shaker(rng), Samples(at + beat * 0.5f), 0.06f, true);
                MixInto(w, Shaker(rng, 0.05f), Samples(at), 0.03f, true);
                break;
            case Drums::Hands:
                MixInto(w, HandDrum(b % 4 == 0 ? 110.0f : 160.0f, rng), Samples(at), b % 2 == 0 ? 0.5f : 0.3f, true);
                if (b % 4 == 3) MixInto(w, HandDrum(190, rng), Samples(at + beat * 0.5f), 0.25f, true);
                MixInto(w, Shaker(rng, 0.12f), Samples(at + beat * 0.5f), 0.04f, true);
                break;
            case Drums::Tribal:
                MixInto(w, kick, Samples(at), b % 2 == 0 ? 0.6f : 0.35f, true);
                MixInto(w, HandDrum(140, rng), Samples(at + beat * 0.5f), 0.35f, true);
                if (b % 4 == 2) MixInto(w, HandDrum(95, rng), Samples(at + beat * 0.75f), 0.35f, true);
                break;
            case Drums::None: break;
        }
    }
}

// A melody of two four-bar phrases: chord tones on the strong beats, steps between, the second
// phrase answering the first and coming home to the tonic.
void AddMelody(Wave& w, const Song& s, Rng& rng) {
    const float beat = 60 / s.bpm;
    const int n = static_cast<int>(s.scale.size());
    static const std::vector<std::vector<float>> rhythms = {
        {0, 1, 2, 3}, {0, 1.5f, 2, 3}, {0, 2, 2.5f, 3}, {0, 0.5f, 1, 2}, {0, 3}, {0, 1, 1.5f, 2, 3}};
    std::vector<int> motif;  // the rhythm choice per bar of the first phrase
    int degree = 2 * n;      // start two octaves above the bass root
    const int bars = static_cast<int>(s.progression.size());
    for (int bar = 0; bar < bars; ++bar) {
        const int half = std::max(1, bars / 2);
        const int r = bar < half ? rng.Below(static_cast<int>(rhythms.size())) : motif[static_cast<std::size_t>(bar % half)];
        if (bar < half) motif.push_back(r);
        const auto& rhythm = rhythms[static_cast<std::size_t>(r)];
        const int chord = s.progression[static_cast<std::size_t>(bar)];
        for (std::size_t k = 0; k < rhythm.size(); ++k) {
            const bool strong = rhythm[k] == 0 || rhythm[k] == 2;
            if (strong) {
                // The chord tone nearest to where the tune is.
                int best = degree, bestDist = 99;
                for (int c : {0, 2, 4})
                    for (int o = -1; o <= 1; ++o) {
                        const int d = 2 * n + chord + c + o * n;
                        if (std::abs(d - degree) < bestDist) bestDist = std::abs(d - degree), best = d;
                    }
                degree = best;
            } else {
                degree += rng.Below(2) == 0 ? -1 : 1;
            }
            if (bar == bars - 1 && k + 1 == rhythm.size()) degree = 2 * n;  // home
            degree = std::clamp(degree, 2 * n - 3, 3 * n + 2);
            const float next = k + 1 < rhythm.size() ? rhythm[k + 1] : 4;
            const float held = (next - rhythm[k]) * beat * 0.9f;
            const float at = (static_cast<float>(bar) * 4 + rhythm[k]) * beat;
            MixInto(w, Play(s.lead, Midi(static_cast<float>(Degree(s, degree))), held, rng), Samples(at), 0.35f, true);
        }
    }
}

Wave RenderSong(const Song& s, Rng& rng, float seconds) {
    Wave w(static_cast<std::size_t>(Samples(seconds)), 0.0f);
    const float bar = BarSeconds(s), beat = bar / 4;
    for (std::size_t i = 0; i < s.progression.size(); ++i) {
        const int d = s.progression[i];
        const float at = bar * static_cast<float>(i);
        if (s.pad > 0) {
            std::vector<float> chord;
            for (int c : {0, 2, 4}) chord.push_back(Midi(static_cast<float>(Degree(s, static_cast<int>(s.scale.size()) + d + c))));
            MixInto(w, Pad(chord, bar, s.padCutoff, rng), Samples(at), s.pad * 0.5f, true);
        }
        // Bass: the root on beat one, the fifth on beat three.
        MixInto(w, Bass(Midi(static_cast<float>(Degree(s, d))), beat * 1.8f), Samples(at), 0.45f, true);
        MixInto(w, Bass(Midi(static_cast<float>(Degree(s, d + 4) - 12)), beat * 1.5f), Samples(at + 2 * beat), 0.35f, true);
        if (s.arpeggio != Lead::None) {
            static const int pattern[] = {0, 2, 4, 7, 4, 2, 4, 7};
            for (int k = 0; k < 8; ++k) {
                const float hz = Midi(static_cast<float>(Degree(s, static_cast<int>(s.scale.size()) + d + pattern[k])));
                MixInto(w, Play(s.arpeggio, hz, beat * 0.45f, rng), Samples(at + beat * 0.5f * static_cast<float>(k)), 0.18f, true);
            }
        }
    }
    if (s.lead != Lead::None) AddMelody(w, s, rng);
    AddDrums(w, s, rng);
    if (s.echo > 0) Echo(w, beat * 0.75f, 0.35f, s.echo, true);
    Reverb(w, s.reverb, 1.3f, true);
    return w;
}

const std::vector<int> kMajor{0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor{0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian{0, 2, 3, 5, 7, 9, 10};

const std::vector<Song>& Songs() {
    static const std::vector<Song> songs = {
        {.path = "Audio/Music/StartMenu", .bpm = 100, .root = 48, .scale = kMajor, .progression = {0, 4, 5, 3, 0, 4, 3, 4},
         .arpeggio = Lead::Pluck, .lead = Lead::Bell, .drums = Drums::Soft, .pad = 0.6f, .padCutoff = 1800, .reverb = 0.25f, .echo = 0},
        {.path = "Audio/Music/GreenValley", .bpm = 108, .root = 43, .scale = kMajor, .progression = {0, 3, 5, 4, 0, 3, 4, 0},
         .arpeggio = Lead::Pluck, .lead = Lead::Flute, .drums = Drums::Soft, .pad = 0.4f, .padCutoff = 1500, .reverb = 0.2f, .echo = 0},
        {.path = "Audio/Music/DryPlains", .bpm = 88, .root = 50, .scale = kDorian, .progression = {0, 6, 3, 0, 0, 6, 4, 0},
         .arpeggio = Lead::Pluck, .lead = Lead::Flute, .drums = Drums::Hands, .pad = 0, .padCutoff = 0, .reverb = 0.2f, .echo = 0.3f},
        {.path = "Audio/Music/MistyLakes", .bpm = 66, .root = 45, .scale = kMinor, .progression = {0, 5, 2, 6},
         .arpeggio = Lead::None, .lead = Lead::Bell, .drums = Drums::None, .pad = 1.0f, .padCutoff = 1100, .reverb = 0.45f, .echo = 0.25f},
        {.path = "Audio/Music/HerdValley", .bpm = 92, .root = 40, .scale = kMinor, .progression = {0, 5, 6, 0, 0, 5, 3, 4},
         .arpeggio = Lead::Mallet, .lead = Lead::None, .drums = Drums::Tribal, .pad = 0.7f, .padCutoff = 900, .reverb = 0.3f, .echo = 0},
    };
    return songs;
}
}  // namespace

void AddMusic(std::vector<SoundRecipe>& b) {
    for (const Song& s : Songs()) {
        // Lengths are kept to whole milliseconds so the asset's number reads back exactly.
        const float seconds = std::round(SongSeconds(s) * 1000) / 1000;
        b.push_back({.path = s.path, .seconds = seconds, .rate = kMusicRate, .loop = true, .peak = 0.6f,
                     .make = [&s](Rng& rng, float length) { return RenderSong(s, rng, length); }});
    }
}

}  // namespace gen
