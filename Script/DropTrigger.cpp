/*
 * Ties quest progress to a held item: enabling the object while the item is picked sends the
 * messages, and a matching collider entering makes the holder let go.
 */
#include "Script/DropTrigger.h"

#include "Script/Quest/SaveQuest.h"
#include "engine/physics/Collider.h"
#include "engine/util/Log.h"
#include "packages/quest/QuestMessageEvents.h"

namespace game {

void DropTrigger::OnEnable() {
    if (!pickable || !pickable->IsPicked()) return;
    auto* events = sceneObject().GetComponent<quest::QuestMessageEvents>();
    if (!events || events->messages.empty()) return;
    events->SendMessages();
    engine::Log::Debug("---------------wwwwwwwwwww-------");
    if (SaveQuest::Instance) SaveQuest::Instance->ShowMissionEffect();
}

void DropTrigger::OnTriggerEnter(engine::Collider& other) {
    // The layer number selects one bit: layer 3 tests 1 << 3 = 8, so a mask of 12 passes.
    if (!(tiggerLayer & (1 << other.sceneObject().layer()))) return;
    if (!pickable || !pickable->IsPicked()) return;
    // The picker comes from the item, not from the collider that entered.
    if (animal::Picker* picker = pickable->GetPicker()) picker->DropItem();
}

}  // namespace game
