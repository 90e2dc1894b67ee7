#pragma once
#include "Script/Skill/DamageSkill.h"

namespace game {

// The player's double attack with a claw effect on the caster.
class DoubleClawSkill : public DamageSkill {
public:
    // Template path of the claw effect (it carries a DoubleClaw); empty: the attack alone.
    std::string doubleClaw;

    // A living caster plays its double attack and gets the claw effect as a child; a dead one logs
    // "<name>: animal death".
    void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) override;
    void FromJson(const nlohmann::json& j) override;
};

}  // namespace game
