#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Marks a shield aura; the aura's BuffSkillEffect gives it its lifetime, the template its looks.
class Shield : public engine::Behaviour {};

}  // namespace game
