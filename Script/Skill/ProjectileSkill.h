#pragma once
#include "Script/Skill/DamageSkill.h"

namespace game {

// A projectile shot from the caster's effect mount toward the mount's first child.
class ProjectileSkill : public DamageSkill {
public:
    // Template path of the projectile (it carries a Projectile).
    std::string projectile;
    // How far ahead of itself the projectile is aimed.
    static constexpr float AimDistance = 9999;

    // Shoots from the mount's position and rotation; without a template logs
    // "<name>: missing projectile".
    void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) override;
    void FromJson(const nlohmann::json& j) override;
};

}  // namespace game
