/*
 * Drops a freeze area into the world and hands it its caster and duration; the Frozen component
 * then does the freezing and ends itself. The area is not parented, so it stays where it was cast.
 */
#include "Script/Skill/FrozenSkill.h"

#include "Script/Skill/Frozen.h"
#include "engine/util/JsonFields.h"
#include "Script/Skill/Skills.h"
#include "engine/core/Runtime.h"

namespace game {

void FrozenSkill::Apply(engine::SceneObject& caster, int level, engine::Vector3) {
    const engine::ObjectTemplate* t = RequireTemplate(frozen, ": missing projectile");
    if (!t) return;
    const auto* skills = caster.GetComponentInChildren<Skills>();
    // Skills may sit on a child object, so its position can differ from the caster's.
    const engine::Vector3 at = skills ? skills->transform().position() : caster.transform().position();
    engine::SceneObject& area = engine::Instantiate(*t, at, engine::Quaternion::identity());
    if (auto* effect = area.GetComponent<Frozen>()) {
        effect->caster = caster;
        // Frozen::Start schedules the end from this value, so it must be set before the area first
        // runs.
        effect->destroyAfter = releaseTime.Get(level);
    }
    DesignEvent("skill:use:Frozen");
}

void FrozenSkill::FromJson(const nlohmann::json& j) {
    DamageSkill::FromJson(j);
    frozen = engine::JsonFields(j).String("frozen", frozen);
}

}  // namespace game
