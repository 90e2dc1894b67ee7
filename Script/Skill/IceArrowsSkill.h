#pragma once
#include "Script/Skill/DamageSkill.h"

namespace game {

// A volley of ice arrows placed by the caster.
class IceArrowsSkill : public DamageSkill {
public:
    // Template path of the volley (it carries an IceArrows).
    std::string iceArrows;
    // Offset from the caster in world axes (it does not turn with the caster).
    engine::Vector3 localPosition;

    // Places the volley at caster + localPosition with the caster's rotation; without a template logs
    // "<name>: missing projectile".
    void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) override;
    void FromJson(const nlohmann::json& j) override;
};

}  // namespace game
