#pragma once
#include "Script/Skill/BuffSkill.h"

namespace game {

// A sprint buff: a living caster gets the buff and an aura that lasts the buff time from this cast
// (an aura already on the caster, of any buff kind, is reused and refreshed).
class SprintSkill : public BuffSkill {
public:
    void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) override;
};

}  // namespace game
