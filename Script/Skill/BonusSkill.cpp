/*
 * Fills the bonus figures of one skill level into the tooltip and reads their level tables from
 * JSON. Both methods call the base class first: ToolTip replaces placeholders in the text the base
 * returns, and FromJson adds the bonus members to what the base has read. A new bonus needs a line
 * in both.
 */
#include "Script/Skill/BonusSkill.h"

#include "engine/util/JsonFields.h"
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
    const engine::JsonFields fields(j);
    // Each member's current value goes in with its key and the result replaces it, so the order of
    // these lines does not matter.
    bonusHealthMax = ReadLevelBased(fields, "bonusHealthMax", bonusHealthMax);
    bonusManaMax = ReadLevelBased(fields, "bonusManaMax", bonusManaMax);
    bonusDamage = ReadLevelBased(fields, "bonusDamage", bonusDamage);
    bonusDefense = ReadLevelBased(fields, "bonusDefense", bonusDefense);
    bonusBlockChance = ReadLevelBased(fields, "bonusBlockChance", bonusBlockChance);
    bonusCriticalChance = ReadLevelBased(fields, "bonusCriticalChance", bonusCriticalChance);
    bonusHealthPercentPerSecond = ReadLevelBased(fields, "bonusHealthPercentPerSecond", bonusHealthPercentPerSecond);
    bonusManaPercentPerSecond = ReadLevelBased(fields, "bonusManaPercentPerSecond", bonusManaPercentPerSecond);
    bonusSpeed = ReadLevelBased(fields, "bonusSpeed", bonusSpeed);
}

}  // namespace game
