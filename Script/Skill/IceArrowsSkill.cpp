/*
 * Spawns an unparented volley at an offset from the caster, turns it the caster's way and gives it
 * its caster and damage. The aim argument is ignored, so the caster's facing alone sets the
 * direction.
 */
#include "Script/Skill/IceArrowsSkill.h"

#include "Script/Skill/IceArrows.h"
#include "engine/util/JsonFields.h"
#include "engine/core/Runtime.h"

namespace game {

void IceArrowsSkill::Apply(engine::SceneObject& caster, int level, engine::Vector3) {
    const engine::ObjectTemplate* t = RequireTemplate(iceArrows, ": missing projectile");
    // A missing template ends the cast before the usage event is reported.
    if (!t) return;
    engine::SceneObject& volley =
        engine::Instantiate(*t, caster.transform().position() + localPosition, engine::Quaternion::identity());
    volley.transform().setRotation(caster.transform().rotation());
    if (auto* effect = volley.GetComponent<IceArrows>()) {
        effect->caster = caster;
        // Fixed at cast time; a later change of skill level does not reach this volley.
        effect->damage = damage.Get(level);
    }
    DesignEvent("skill:use:IceArrows");
}

void IceArrowsSkill::FromJson(const nlohmann::json& j) {
    DamageSkill::FromJson(j);
    const engine::JsonFields fields(j);
    iceArrows = fields.String("iceArrows", iceArrows);
    localPosition = fields.Vec3("localPosition", localPosition);
}

}  // namespace game
