/*
 * Grants the buff first; if that fails, neither the aura nor the design event follows.
 */
#include "Script/Skill/SprintSkill.h"

namespace game {

void SprintSkill::Apply(engine::SceneObject& caster, int level, engine::Vector3) {
    if (!AddBuff(caster, level)) return;
    RefreshAura(caster, level);
    DesignEvent("skill:use:Sprint");
}

}  // namespace game
