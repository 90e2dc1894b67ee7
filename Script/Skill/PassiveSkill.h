#pragma once
#include "Script/Skill/BonusSkill.h"

namespace game {

// A skill that is only learned, never cast into the world: its cast does nothing.
class PassiveSkill : public BonusSkill {
public:
    void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) override;
};

}  // namespace game
