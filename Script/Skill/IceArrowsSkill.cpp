#include "Script/Skill/IceArrowsSkill.h"

#include "Script/Skill/IceArrows.h"
#include "Script/Skill/SkillJsonFields.h"
#include "engine/core/Runtime.h"

namespace game {

void IceArrowsSkill::Apply(engine::SceneObject& caster, int level, engine::Vector3) {
    const engine::ObjectTemplate* t = RequireTemplate(iceArrows, ": missing projectile");
    if (!t) return;
    engine::SceneObject& volley =
        engine::Instantiate(*t, caster.transform().position() + localPosition, engine::Quaternion::identity());
    volley.transform().setRotation(caster.transform().rotation());
    if (auto* effect = volley.GetComponent<IceArrows>()) {
        effect->caster = caster;
        effect->damage = damage.Get(level);
    }
    DesignEvent("skill:use:IceArrows");
}

void IceArrowsSkill::FromJson(const nlohmann::json& j) {
    DamageSkill::FromJson(j);
    skill_json::Read(j, "iceArrows", iceArrows);
    skill_json::Read(j, "localPosition", localPosition);
}

}  // namespace game
