#pragma once
#include "Script/Skill/ScriptableSkill.h"

namespace game {

// A skill whose effect carries a damage value.
class DamageSkill : public ScriptableSkill {
public:
    LevelBasedInt damage{1, 0};

    // The base tooltip plus "{DAMAGE}".
    std::string ToolTip(int level, bool showRequirements) const override;
    void FromJson(const nlohmann::json& j) override;

protected:
    // The caster's effect mount (where jets and shots leave from), or null with a logged error.
    static engine::SceneObject* RequireEffectMount(engine::SceneObject& caster, const std::string& skillName);
};

}  // namespace game
