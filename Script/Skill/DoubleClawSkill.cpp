/*
 * Casts the claw attack in a fixed order: the player's double attack, the claw effect with its
 * damage, quest messages, then saving quest progress and reporting the use. A dead caster stops it
 * at the start, and a missing claw template stops it after the attack.
 */
#include "Script/Skill/DoubleClawSkill.h"

#include "Script/Quest/SaveQuest.h"
#include "Script/Skill/DoubleClaw.h"
#include "Script/Skill/Player.h"
#include "engine/util/JsonFields.h"
#include "engine/core/Runtime.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/util/Log.h"
#include "packages/quest/QuestMessageEvents.h"

namespace game {

void DoubleClawSkill::Apply(engine::SceneObject& caster, int level, engine::Vector3) {
    if (!CasterAlive(caster)) {
        engine::Log::Warning(name() + ": animal death");
        return;
    }
    // Comes before the template lookup so that a skill without a claw effect still attacks.
    // Casters that are not a Player skip this and still get the claw.
    if (auto* player = caster.GetComponent<Player>()) player->SetDoubleAttack();
    const engine::ObjectTemplate* t = doubleClaw.empty() ? nullptr : engine::Templates::Find(doubleClaw);
    // Leaving here also skips the quest saving and the usage event below.
    if (!t) return;
    engine::SceneObject& claw = engine::Instantiate(*t, caster.transform().position(), engine::Quaternion::identity(), &caster);
    // The claw was created with a world rotation of identity; clearing the local one aligns it
    // with the caster.
    claw.transform().setLocalRotation(engine::Quaternion::identity());
    if (auto* effect = claw.GetComponent<DoubleClaw>()) {
        effect->caster = caster;
        effect->damage = damage.Get(level);
    }
    // A claw that counts for quests carries its messages: they move the counters first, then the
    // saver shows what advanced; the progress is saved either way.
    if (auto* events = claw.GetComponent<quest::QuestMessageEvents>(); events && !events->messages.empty()) {
        events->SendMessages();
        if (SaveQuest::Instance) SaveQuest::Instance->ShowMissionEffect();
    }
    if (SaveQuest::Instance) SaveQuest::Instance->SaveQuestProgress();
    DesignEvent("skill:use:DoubleClaw");
}

void DoubleClawSkill::FromJson(const nlohmann::json& j) {
    DamageSkill::FromJson(j);
    doubleClaw = engine::JsonFields(j).String("doubleClaw", doubleClaw);
}

}  // namespace game
