/*
 * Turns the distance an animal has travelled into step sounds: Awake fills in unset references and
 * asks the installed provider once for a mixer group, then Update measures the distance since the
 * last step.
 */
#include "packages/animal/Footsteps.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/util/Random.h"
#include "packages/animal/Animal.h"

namespace animal {
namespace {
Footsteps::MixerGroupProvider& provider() {
    static Footsteps::MixerGroupProvider p;
    return p;
}
}  // namespace

void Footsteps::SetMixerGroupProvider(MixerGroupProvider p) { provider() = std::move(p); }

void Footsteps::Awake() {
    if (!animal) animal = sceneObject().GetComponentInParent<Animal>();
    if (!source) source = sceneObject().GetComponent<engine::AudioSource>();
    if (source && provider())
        if (engine::AudioMixerGroup* group = provider()()) source->outputAudioMixerGroup = group;
    if (animal) lastStep_ = animal->DistanceTravelled();
}

void Footsteps::Update() {
    if (!animal || !source || clips.empty() || stepLength <= 0) return;
    const float travelled = animal->DistanceTravelled();
    if (!animal->Grounded()) {
        // Distance covered in the air is discarded, so a landing animal walks a full stepLength
        // before the next sound.
        lastStep_ = travelled;
        return;
    }
    if (travelled - lastStep_ < stepLength) return;
    // Restarts from the current distance, so one long frame gives one sound: going from 10 to 13
    // with a step of 1.2 plays once.
    lastStep_ = travelled;
    const auto& clip = clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
    source->pitch = engine::Random::Range(minPitch, maxPitch);
    source->PlayOneShot(clip, volume);
}

}  // namespace animal
