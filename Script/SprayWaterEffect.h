#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace game {

// The spray of a water jet (a fire hydrant): scene events set how many drops it emits per second.
class SprayWaterEffect : public engine::Behaviour {
public:
    // The particle system on the same object, taken when it first runs.
    engine::Ref<engine::ParticleSystem> Sprayparticals;

    // Sets the emission rate (particles per second); nothing without a particle system.
    void SetEmissionRateOverTime(float time);

    void Start() override;
};

}  // namespace game
