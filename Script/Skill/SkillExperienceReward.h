#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace game {

// The skill experience a creature is worth; carried data that no rule reads.
class SkillExperienceReward : public engine::Behaviour {
public:
    std::int64_t amount = 0;
};

}  // namespace game
