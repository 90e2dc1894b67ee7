#pragma once
#include "Script/Skill/ScriptableSkill.h"

namespace game {

class Teleport;

// Sends the player's animal home after the teleport effect's delay; a new cast cancels the teleport
// still pending.
class TeleportSkill : public ScriptableSkill {
public:
    // Template path of the teleport effect (it carries a Teleport).
    std::string effect;
    // The teleport started last (run-time state; a destroyed one counts as none).
    engine::Ref<Teleport> teleportObj;

    // While the player lives: cancels the pending teleport, starts a new one toward the player's home
    // position and plays the howl; without a template logs "<name>: missing TeleportEffect".
    void Apply(engine::SceneObject& caster, int level, engine::Vector3 lookAt) override;
    void FromJson(const nlohmann::json& j) override;
};

}  // namespace game
