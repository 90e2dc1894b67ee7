#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace animal {

class Animal;

// Lines an animal's attacks up: when an attack mode starts, the animal turns to the nearest thing it
// can hurt within LookRadius and, when DistanceRadius is above 0 and the target is farther, closes to
// that distance over alignTime.
class AttackAlignment : public engine::Behaviour {
public:
    engine::Ref<Animal> animal;
    float LookRadius = 3;
    float DistanceRadius = 0;
    // Layers of the things it lines up with (every layer unless set).
    int alignLayers = ~0;
    float alignTime = 0.15f;

    // Lines up with the nearest target now; returns false when none is in reach.
    bool Align();

    void Awake() override;

private:
    engine::Routine closeIn(engine::Vector3 from, engine::Vector3 to);
    int token_ = 0;
};

}  // namespace animal
