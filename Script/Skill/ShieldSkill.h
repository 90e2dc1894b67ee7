#pragma once
#include "Script/Skill/BuffSkill.h"

namespace game {

// A shield buff: a living caster gets the buff and an aura that lasts the buff time from this cast
// (an aura already on the caster, of any buff kind, is reused and refreshed).
class ShieldSkill : public BuffSkill {
public:
    void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) override;
};

}  // namespace game
