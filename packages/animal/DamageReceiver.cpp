/*
 * Takes a hit's amount off the stat its modifier names, tells listeners, then forces the Death
 * state if health has run out.
 */
#include "packages/animal/DamageReceiver.h"

#include "engine/core/SceneObject.h"
#include "packages/animal/Animal.h"
#include "packages/animal/Stats.h"

namespace animal {

void DamageReceiver::Awake() {
    if (!animal) animal = sceneObject().GetComponentInParent<Animal>();
    if (!stats) stats = sceneObject().GetComponentInParent<Stats>();
}

void DamageReceiver::ReceiveDamage(const StatModifier& modifier, engine::SceneObject*) {
    if (!isActiveAndEnabled() || !stats) return;
    if (animal && animal->ActiveStateID() == StateID::Death) return;
    Stat* stat = stats->Stat_Get(modifier.ID);
    if (!stat || !stat->Active()) return;
    const float amount = modifier.Value.Value() * multiplier;
    // Written this way round, the test also rejects a NaN amount; a negative one cannot heal.
    if (!(amount > 0)) return;
    stat->Modify(-amount);
    OnDamaged.Invoke(amount);
    // Listeners of OnDamaged have already run by now, so they see the killing hit before the state
    // changes.
    if (modifier.ID == kHealthStat && stat->Value() <= 0 && animal) animal->State_Force(StateID::Death);
}

}  // namespace animal
