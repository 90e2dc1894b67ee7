#pragma once
#include "Script/Skill/BuffSkill.h"

namespace game {

// A buff on the caster with a fresh aura at every cast (the auras stay).
class SelfBuffSkill : public BuffSkill {
public:
    // A living caster gets the buff (added or refreshed) and a new aura.
    void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) override;
};

}  // namespace game
