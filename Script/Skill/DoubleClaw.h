#pragma once
#include "Script/Skill/TimedSkillEffect.h"
#include "engine/core/Math.h"

namespace game {

// The effect of the DoubleClaw skill: shown for destroyAfter seconds.
class DoubleClaw : public TimedSkillEffect {
public:
    // Carried; not read.
    engine::Vector3 direction;
};

}  // namespace game
