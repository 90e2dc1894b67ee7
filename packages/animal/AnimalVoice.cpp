/*
 * Plays an animal's calls when its mode or state changes and, between those, on a random idle
 * timer. Awake seeds the random sequence, fills in unset references and hooks the animal's events.
 * The event handlers and Update both end in Call, which fades by distance and varies the pitch.
 */
#include "packages/animal/AnimalVoice.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "packages/animal/Animal.h"
#include "packages/animal/Footsteps.h"

namespace animal {

float AnimalVoice::draw(float lo, float hi) {
    rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
    // The top 24 bits, which a float holds exactly, give a fraction from 0 to just under 1.
    return lo + (hi - lo) * static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

void AnimalVoice::Awake() {
    // Must come before scheduleIdle, which already draws from this sequence.
    rng_ = static_cast<unsigned long long>(sceneObject().id()) * 0x9E3779B97F4A7C15ull + 1;
    if (!animal) animal = sceneObject().GetComponentInParent<Animal>();
    if (!source) source = sceneObject().GetComponent<engine::AudioSource>();
    if (source)
        if (engine::AudioMixerGroup* group = Footsteps::SoundGroup()) source->outputAudioMixerGroup = group;
    scheduleIdle();
    if (!animal) return;
    engine::Ref<AnimalVoice> self(this);
    animal->OnModeStart.AddListener(self, [self](int mode) {
        if (!self || !self->isActiveAndEnabled()) return;
        if (mode == ModeID::Attack1 || mode == ModeID::Attack2) {
            self->Call(self->attackCall);
            self->Call(self->attackSound);
        } else if (mode == ModeID::Action) {
            self->Call(self->actionCall);
        }
    });
    animal->OnStateChange.AddListener(self, [self](int state) {
        if (self && self->isActiveAndEnabled() && state == StateID::Death) self->Call(self->deathCall);
    });
}

void AnimalVoice::scheduleIdle() {
    // The -1 tells Update that idle calls are off. At time 100 with a range of 8 to 20, the next
    // call falls between 108 and 120.
    nextIdle_ = idleIntervalMax > 0 ? static_cast<float>(engine::Time::time()) +
                                          draw(idleIntervalMin, idleIntervalMax)
                                    : -1;
}

void AnimalVoice::Update() {
    if (idleCalls.empty() || nextIdle_ < 0 || engine::Time::time() < nextIdle_) return;
    // Rescheduling before the death check keeps the timer running, so a dead animal skips its
    // turn.
    scheduleIdle();
    if (animal && animal->ActiveStateID() == StateID::Death) return;
    // With 3 clips the draw ends at 2.999, so truncation gives index 0, 1 or 2.
    const auto pick = static_cast<std::size_t>(draw(0, static_cast<float>(idleCalls.size()) - 0.001f));
    Call(idleCalls[pick]);
}

void AnimalVoice::Call(const engine::Ref<engine::AudioClip>& clip) {
    if (!clip || !source) return;
    float level = volume;
    if (const engine::Camera* listener = engine::Camera::main(); listener && hearingDistance > 0) {
        const float d = engine::Vector3::Distance(listener->transform().position(), transform().position());
        if (d >= hearingDistance) return;
        const float closeness = 1 - d / hearingDistance;
        // Squared fade: halfway to hearingDistance, a volume of 0.8 drops to 0.2.
        level *= closeness * closeness;
    }
    source->pitch = draw(minPitch, maxPitch);
    source->PlayOneShot(clip, level);
}

}  // namespace animal
