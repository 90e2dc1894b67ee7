#pragma once
// Every sound clip of the game as a recipe: its resource path, its length, its sample rate, and the
// function that makes it. tools/make_sounds writes them beside their clip assets under
// content/Resources; the tests check that the files there are what the recipes make.
#include <functional>
#include <string>
#include <vector>

#include "content/gen/sound/Synth.h"

namespace gen {

struct SoundRecipe {
    std::string path;   // under content/Resources, without ".wav" / ".json"
    float seconds = 0;  // the clip's length (also its asset's "length")
    float rate = 22050; // Hz
    bool loop = false;  // music: rendered as a seamless circle, no fades at the ends
    float peak = 0.8f;  // loudest sample after levelling
    std::function<Wave(Rng&, float seconds)> make;
};

// All recipes, in a fixed order.
const std::vector<SoundRecipe>& SoundBank();
// Renders one recipe: exactly `seconds` long, faded (unless a loop) and levelled to its peak.
Wave Render(const SoundRecipe& recipe);
// The 16-bit mono WAV file of a rendered clip.
std::vector<unsigned char> WavBytes(const Wave& w, float rate);

// The parts of the bank, one file each.
void AddAnimalSounds(std::vector<SoundRecipe>& bank);
void AddCreatureSounds(std::vector<SoundRecipe>& bank);
void AddInterfaceSounds(std::vector<SoundRecipe>& bank);
void AddMusic(std::vector<SoundRecipe>& bank);

// Building blocks shared by the parts.
struct VoiceShape {
    std::function<float(float t)> pitch;     // Hz over time
    std::function<Vowel(float t)> vowel;     // mouth shape over time
    std::function<float(float t)> loudness;  // 0..1 over time
    float rough = 0;       // growl: a jittering, half-pitched buzz (0..1)
    float breath = 0.1f;   // noise through the mouth (0..1)
    float buzz = 1;        // 1: a saw buzz; 0: a pure (whistled) tone
    float q = 6;           // sharpness of the formants
};
Wave Voice(const VoiceShape& shape, float seconds, Rng& rng);
// Noise through a band whose centre and loudness follow functions of time.
Wave NoiseBand(float seconds, Rng& rng, const std::function<float(float)>& centre, float q,
               const std::function<float(float)>& loudness);
// A soft thud: a falling sine with a touch of noise (steps, hits, falls).
Wave Thud(float seconds, float hz, float tau, Rng& rng, float noise = 0.3f);
// A splash: a burst of low-passed noise with rising bubble chirps.
Wave Splash(float seconds, float size, Rng& rng);

}  // namespace gen
