#pragma once
#include "Script/Skill/DamageSkill.h"

namespace game {

// An area freeze around the caster.
class FrozenSkill : public DamageSkill {
public:
    // Template path of the freeze area (it carries a Frozen).
    std::string frozen;

    // Places the area at the caster's skill component, lasting releaseTime at the level; without a
    // template logs "<name>: missing projectile".
    void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) override;
    void FromJson(const nlohmann::json& j) override;
};

}  // namespace game
