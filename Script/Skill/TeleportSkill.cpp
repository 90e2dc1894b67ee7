/*
 * Replaces a pending teleport with a new instance of the effect template, whose Teleport component
 * then runs the delay and the move by itself.
 */
#include "Script/Skill/TeleportSkill.h"

#include "Script/Skill/Player.h"
#include "engine/util/JsonFields.h"
#include "Script/Skill/Teleport.h"
#include "engine/core/Runtime.h"

namespace game {

void TeleportSkill::Apply(engine::SceneObject& caster, int, engine::Vector3) {
    if (!Player::Instance || Player::Instance->Health() <= 0) return;
    // Done before the template is looked up, so a cast with a missing template still ends the old
    // teleport.
    if (teleportObj) {
        teleportObj->TeleportCancel();
        teleportObj.reset();
    }
    const engine::ObjectTemplate* t = RequireTemplate(effect, ": missing TeleportEffect");
    if (!t) return;
    engine::SceneObject& copy = engine::Instantiate(*t, caster.transform().position(), engine::Quaternion::identity());
    auto* teleport = copy.GetComponent<Teleport>();
    if (teleport) {
        // Caster and target go in before TeleportStart, which looks up the caster's animal at
        // once. The home position is the one at cast time.
        teleport->caster = caster;
        teleport->targetPostion = Player::Instance->homePostion;
        teleport->TeleportStart();
        teleportObj = teleport;
    }
    Player::Instance->SetHawl();
    DesignEvent("skill:use:Teleport");
}

void TeleportSkill::FromJson(const nlohmann::json& j) {
    ScriptableSkill::FromJson(j);
    effect = engine::JsonFields(j).String("effect", effect);
}

}  // namespace game
