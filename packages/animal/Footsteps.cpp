/*
 * Turns the distance an animal travels into step sounds. Awake asks the two shared providers,
 * where installed, for a mixer group and ground clips; Update then compares the distance with that
 * of the last step.
 */
#include "packages/animal/Footsteps.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/util/Random.h"
#include "packages/animal/Animal.h"

namespace animal {
namespace {
Footsteps::MixerGroupProvider& provider() {
    // Built on first use, so it is ready however early a provider is installed.
    static Footsteps::MixerGroupProvider p;
    return p;
}
Footsteps::GroundProvider& groundProvider() {
    static Footsteps::GroundProvider p;
    return p;
}
}  // namespace

void Footsteps::SetMixerGroupProvider(MixerGroupProvider p) { provider() = std::move(p); }
engine::AudioMixerGroup* Footsteps::SoundGroup() { return provider() ? provider()() : nullptr; }
void Footsteps::SetGroundProvider(GroundProvider p) { groundProvider() = std::move(p); }

void Footsteps::Awake() {
    if (!animal) animal = sceneObject().GetComponentInParent<Animal>();
    if (!source) source = sceneObject().GetComponent<engine::AudioSource>();
    if (source)
        if (engine::AudioMixerGroup* group = SoundGroup()) source->outputAudioMixerGroup = group;
    if (groundProvider())
        if (Clips ground = groundProvider()(); !ground.empty()) clips = std::move(ground);
    // Distance covered before this point does not count towards the first step.
    if (animal) lastStep_ = animal->DistanceTravelled();
}

void Footsteps::Update() {
    if (!animal || !source || clips.empty() || stepLength <= 0) return;
    const float travelled = animal->DistanceTravelled();
    if (!animal->Grounded()) {
        // Distance covered in the air is dropped, so a landing animal walks a full stepLength
        // before it sounds.
        lastStep_ = travelled;
        return;
    }
    if (travelled - lastStep_ < stepLength) return;
    // Any excess is dropped: 3 metres in one frame at a stepLength of 1.2 plays one step, not two.
    lastStep_ = travelled;
    const bool wading = !waterClips.empty() && animal->WaterLevel(animal->transform().position()).has_value();
    const Clips& set = wading ? waterClips : clips;
    // The chosen set has at least one clip, as both were checked above.
    const auto& clip = set[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(set.size())))];
    source->pitch = engine::Random::Range(minPitch, maxPitch);
    source->PlayOneShot(clip, volume);
}

}  // namespace animal
