/*
 * Buffs the caster, then refreshes its aura and reports the use; a refused buff skips both.
 */
#include "Script/Skill/ShieldSkill.h"

namespace game {

void ShieldSkill::Apply(engine::SceneObject& caster, int level, engine::Vector3) {
    if (!AddBuff(caster, level)) return;
    RefreshAura(caster, level);
    DesignEvent("skill:use:Shield");
}

}  // namespace game
