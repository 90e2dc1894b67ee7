#include "Script/Skill/DamageSkill.h"

#include "engine/util/JsonFields.h"

namespace game {

std::string DamageSkill::ToolTip(int level, bool showRequirements) const {
    std::string tip = ScriptableSkill::ToolTip(level, showRequirements);
    ReplaceAll(tip, "{DAMAGE}", std::to_string(damage.Get(level)));
    return tip;
}

void DamageSkill::FromJson(const nlohmann::json& j) {
    ScriptableSkill::FromJson(j);
    damage = ReadLevelBased(engine::JsonFields(j), "damage", damage);
}

}  // namespace game
