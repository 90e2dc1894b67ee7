/*
 * Overrides Apply with an empty body, so caster, level and aim go unused.
 */
#include "Script/Skill/PassiveSkill.h"

namespace game {

void PassiveSkill::Apply(engine::SceneObject&, int, engine::Vector3) {}

}  // namespace game
