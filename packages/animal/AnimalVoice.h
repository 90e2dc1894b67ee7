#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace animal {

class Animal;

// An animal's voice: a call and the jaws' sound when it attacks (a growl and a bite), a call for its
// action mode (a howl), a cry when it dies, and now and then one of its idle calls while it lives (a
// bleat, a honk). Each clip is optional; they play as one-shots on `source`, through the game's sound
// group when one is installed (Footsteps::SetMixerGroupProvider).
class AnimalVoice : public engine::Behaviour {
public:
    engine::Ref<Animal> animal;
    engine::Ref<engine::AudioSource> source;
    engine::Ref<engine::AudioClip> attackCall;
    engine::Ref<engine::AudioClip> attackSound;
    engine::Ref<engine::AudioClip> actionCall;
    engine::Ref<engine::AudioClip> deathCall;
    std::vector<engine::Ref<engine::AudioClip>> idleCalls;
    // Seconds between idle calls: a random time in this range after each one (0, 0: never).
    float idleIntervalMin = 8, idleIntervalMax = 20;
    float volume = 0.8f;
    // Calls fade with the distance to the main camera (the listener) and go unheard beyond this many
    // metres; without a camera they play at `volume`.
    float hearingDistance = 45;
    float minPitch = 0.92f, maxPitch = 1.08f;

    void Awake() override;
    void Update() override;

    // Plays a call now (nothing when the clip or the source is missing, or the listener is out of
    // hearing).
    void Call(const engine::Ref<engine::AudioClip>& clip);

private:
    void scheduleIdle();
    // A draw in [lo, hi] from the voice's own sequence: calls never move the game's shared random
    // numbers (which seeded runs replay).
    float draw(float lo, float hi);
    float nextIdle_ = 0;  // game time of the next idle call
    unsigned long long rng_ = 0;
};

}  // namespace animal
