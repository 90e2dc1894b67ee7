#pragma once
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace animal {

class Animal;

// Plays a step sound every stepLength metres an animal walks on the ground. The mixer group its
// source plays through comes from the provider the game installs (its sound group); without one the
// source keeps its own.
class Footsteps : public engine::Behaviour {
public:
    using MixerGroupProvider = std::function<engine::AudioMixerGroup*()>;
    // Installs (or, with an empty function, removes) the provider asked when a footsteps component is
    // created.
    static void SetMixerGroupProvider(MixerGroupProvider provider);

    engine::Ref<Animal> animal;
    engine::Ref<engine::AudioSource> source;
    std::vector<engine::Ref<engine::AudioClip>> clips;
    float stepLength = 1.2f;
    float volume = 0.6f;
    float minPitch = 0.9f, maxPitch = 1.1f;

    void Awake() override;
    void Update() override;

private:
    float lastStep_ = 0;
};

}  // namespace animal
