#pragma once
// A few instruments for the music and the interface chimes; each renders one note into a new wave
// (its tail included, so a note may ring past `seconds`).
#include <vector>

#include "content/gen/sound/Synth.h"

namespace gen {

// A plucked string (a delay line with a softening loop): guitars, harps, kalimbas.
Wave Pluck(float hz, float seconds, float brightness, Rng& rng);
// A bell or chime: two-operator FM with an inharmonic ratio, the brightness falling with the sound.
Wave Bell(float hz, float seconds, float ratio = 3.5f, float index = 2.5f);
// A soft pad of detuned saws behind a slowly opening low-pass; `hz` is every note of the chord.
Wave Pad(const std::vector<float>& hz, float seconds, float cutoff, Rng& rng);
// A round bass note.
Wave Bass(float hz, float seconds);
// A breathy flute with a delayed vibrato.
Wave Flute(float hz, float seconds, Rng& rng);
// A wooden mallet (marimba-like).
Wave Mallet(float hz, float seconds);
// Drums: a soft kick, a shaker, a hand drum (tom) at a pitch.
Wave Kick();
Wave Shaker(Rng& rng, float seconds = 0.08f);
Wave HandDrum(float hz, Rng& rng);

}  // namespace gen
