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

// Plays a step sound every stepLength metres an animal walks on the ground: one of `clips` on dry
// land, one of `waterClips` while it wades (water above the ground where it stands). The mixer group
// its source plays through comes from the provider the game installs (its sound group); without one the
// source keeps its own. The map may install the sounds of its own ground the same way.
class Footsteps : public engine::Behaviour {
public:
    using MixerGroupProvider = std::function<engine::AudioMixerGroup*()>;
    using Clips = std::vector<engine::Ref<engine::AudioClip>>;
    using GroundProvider = std::function<Clips()>;
    // Installs (or, with an empty function, removes) the provider asked when a footsteps component is
    // created.
    static void SetMixerGroupProvider(MixerGroupProvider provider);
    // The installed provider's group (nullptr without one): the animals' other sounds go there too.
    static engine::AudioMixerGroup* SoundGroup();
    // Installs (or removes) the provider of the ground's step sounds asked when a footsteps component
    // is created; an empty answer keeps the component's own clips.
    static void SetGroundProvider(GroundProvider provider);

    engine::Ref<Animal> animal;
    engine::Ref<engine::AudioSource> source;
    Clips clips;
    Clips waterClips;
    float stepLength = 1.2f;
    float volume = 0.6f;
    float minPitch = 0.9f, maxPitch = 1.1f;

    void Awake() override;
    void Update() override;

private:
    float lastStep_ = 0;
};

}  // namespace animal
