#pragma once
#include "Script/Skill/DamageSkill.h"

namespace game {

// A jet from the caster's effect mount.
class JetSkill : public DamageSkill {
public:
    // Template path of the jet (it carries a Jet).
    std::string jet;

    // Places the jet under the caster's effect mount (keeping the template's local placement), lasting
    // releaseTime at the level; without a template logs "<name>: missing projectile".
    void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) override;
    void FromJson(const nlohmann::json& j) override;
};

}  // namespace game
