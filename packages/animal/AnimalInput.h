#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace animal {

class Animal;

// Drives an animal from the player's input: the "Horizontal" / "Vertical" axes move it (relative to
// the main camera when there is one), Space and C move up and down in the air and under water, F takes
// off and lands, left shift sprints and the left mouse button attacks.
class AnimalInput : public engine::Behaviour {
public:
    engine::Ref<Animal> animal;
    bool cameraRelative = true;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace animal
