/*
 * Takes the object's particle system in Start and passes emission rates to it; rates set while
 * that reference is empty are dropped.
 */
#include "Script/SprayWaterEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"

namespace game {

void SprayWaterEffect::Start() {
    Sprayparticals = sceneObject().GetComponent<engine::ParticleSystem>();
    if (!Sprayparticals) engine::Log::Error("SprayWaterEffect: " + sceneObject().name() + " has no particle system");
}

void SprayWaterEffect::SetEmissionRateOverTime(float time) {
    if (Sprayparticals) Sprayparticals->emission.rateOverTime = time;
}

}  // namespace game
