#include "Script/Skill/BonusSkill.h"

#include "Script/Skill/SkillJsonFields.h"
#include "engine/util/Format.h"
#include "engine/util/NumberText.h"

namespace game {
namespace {
std::string percent(float share) { return std::to_string(engine::RoundHalfEven(share * 100.0f)); }
}  // namespace

std::string BonusSkill::ToolTip(int level, bool showRequirements) const {
    std::string tip = ScriptableSkill::ToolTip(level, showRequirements);
    ReplaceAll(tip, "{BONUSHEALTHMAX}", std::to_string(bonusHealthMax.Get(level)));
    ReplaceAll(tip, "{BONUSMANAMAX}", std::to_string(bonusManaMax.Get(level)));
    ReplaceAll(tip, "{BONUSDAMAGE}", std::to_string(bonusDamage.Get(level)));
    ReplaceAll(tip, "{BONUSDEFENSE}", std::to_string(bonusDefense.Get(level)));
    ReplaceAll(tip, "{BONUSBLOCKCHANCE}", percent(bonusBlockChance.Get(level)));
    ReplaceAll(tip, "{BONUSCRITICALCHANCE}", percent(bonusCriticalChance.Get(level)));
    ReplaceAll(tip, "{BONUSHEALTHPERCENTPERSECOND}", percent(bonusHealthPercentPerSecond.Get(level)));
    ReplaceAll(tip, "{BONUSMANAPERCENTPERSECOND}", percent(bonusManaPercentPerSecond.Get(level)));
    ReplaceAll(tip, "{BONUSSPEED}", engine::ToString(bonusSpeed.Get(level), "F2"));
    return tip;
}

void BonusSkill::FromJson(const nlohmann::json& j) {
    ScriptableSkill::FromJson(j);
    using skill_json::Read;
    Read(j, "bonusHealthMax", bonusHealthMax);
    Read(j, "bonusManaMax", bonusManaMax);
    Read(j, "bonusDamage", bonusDamage);
    Read(j, "bonusDefense", bonusDefense);
    Read(j, "bonusBlockChance", bonusBlockChance);
    Read(j, "bonusCriticalChance", bonusCriticalChance);
    Read(j, "bonusHealthPercentPerSecond", bonusHealthPercentPerSecond);
    Read(j, "bonusManaPercentPerSecond", bonusManaPercentPerSecond);
    Read(j, "bonusSpeed", bonusSpeed);
}

}  // namespace game
