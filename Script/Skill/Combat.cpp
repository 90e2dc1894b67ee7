/*
 * Sums damage and defense anew on each call, so a level change or a changed bonus shows at once.
 * The providers come from the list built in Awake.
 */
#include "Script/Skill/Combat.h"

#include "Script/Skill/Level.h"
#include "engine/core/SceneObject.h"

namespace game {

void Combat::Awake() {
    // Providers added to the object later are not counted until this runs again.
    bonusComponents.clear();
    for (auto* c : sceneObject().GetComponentsInChildren<engine::Component>(true))
        if (auto* bonus = dynamic_cast<ICombatBonus*>(c)) bonusComponents.push_back(bonus);
}

// A fighter without a Level counts as level 1.
int Combat::levelCurrent() const { return level ? level->current : 1; }

int Combat::damage() const {
    int sum = baseDamage.Get(levelCurrent());
    for (auto* b : bonusComponents) sum += b->GetDamageBonus();
    return sum;
}

int Combat::defense() const {
    int sum = baseDefense.Get(levelCurrent());
    for (auto* b : bonusComponents) sum += b->GetDefenseBonus();
    return sum;
}

}  // namespace game
