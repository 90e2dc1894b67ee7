#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "packages/animal/Animal.h"

namespace game {

// A delayed teleport of the caster's animal: started, it shows its effect, plays its sound at 2.5 s
// and at 3 s moves the animal (home once the animal has been home, else on the spot) and ends.
class Teleport : public engine::Behaviour {
public:
    // Seconds from the start to the sound and to the move.
    static constexpr float SoundDelay = 2.5f;
    static constexpr float TeleportDelay = 3.0f;

    // Where the animal goes (spelled so).
    engine::Vector3 targetPostion;
    // Goes to targetPostion even while the animal has not been home (the mini-map's teleport to the
    // point clicked); such a teleport leaves the home flag alone.
    bool alwaysToTarget = false;
    // Shown while the teleport runs (may be unset).
    engine::Ref<engine::SceneObject> effectObj;
    // Played at the sound time through the audio service (spelled so).
    engine::Ref<engine::AudioClip> TelportClip;
    engine::Ref<engine::SceneObject> caster;
    // The caster's animal, found at the start.
    engine::Ref<animal::Animal> animal;

    // Finds the caster's animal, shows the effect and schedules the sound and the move.
    void TeleportStart();
    // Ends the teleport without moving anything.
    void TeleportCancel();
    void PlaySound();
    // Moves the animal (when the caster still exists) and ends the teleport.
    void TeleportDur();
};

}  // namespace game
