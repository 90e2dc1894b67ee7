#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace game {

// The base experience a creature pays its killer (balanced by the level difference in Experience).
class ExperienceReward : public engine::Behaviour {
public:
    std::int64_t amount = 0;
};

}  // namespace game
