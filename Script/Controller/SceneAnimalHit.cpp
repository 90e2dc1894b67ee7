/*
 * Passes hits to the linked animal; testing Death before and after lets only the killing hit
 * schedule the removal.
 */
#include "Script/Controller/SceneAnimalHit.h"

namespace game {

void SceneAnimalHit::Damage(float) {
    if (!action || action->Death) return;
    action->getDamaged();
    if (action->Death) Invoke(&SceneAnimalHit::removeDead, removeAfter);
}

void SceneAnimalHit::removeDead() {
    if (action) action->DeathDestory();
}

}  // namespace game
