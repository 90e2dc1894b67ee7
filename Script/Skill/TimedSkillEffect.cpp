/*
 * Hands its damage to the attack triggers and schedules its own end once, in Start, so damage and
 * destroyAfter must be set before that.
 */
#include "Script/Skill/TimedSkillEffect.h"

#include "engine/core/Runtime.h"
#include "packages/animal/AttackTrigger.h"

namespace game {

void TimedSkillEffect::Start() {
    for (auto* trigger : sceneObject().GetComponentsInChildren<animal::AttackTrigger>(true))
        trigger->SetDamageValue(static_cast<float>(damage));
    Invoke(&TimedSkillEffect::DestroySelf, destroyAfter);
}

void TimedSkillEffect::DestroySelf() { engine::Destroy(sceneObject()); }

}  // namespace game
