/*
 * Buffs the caster, then spawns an aura on it; a refused buff spawns none.
 */
#include "Script/Skill/SelfBuffSkill.h"

namespace game {

void SelfBuffSkill::Apply(engine::SceneObject& caster, int level, engine::Vector3) {
    if (!AddBuff(caster, level)) return;
    SpawnEffect(caster, caster);
}

}  // namespace game
