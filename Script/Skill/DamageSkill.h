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
};

}  // namespace game
