#pragma once
#include "Script/Skill/TimedSkillEffect.h"

namespace game {

// The effect of the jet skill, under the caster's effect mount for destroyAfter seconds.
class Jet : public TimedSkillEffect {
public:
    // Carried; not read.
    float damageFrequency = 1;
};

}  // namespace game
