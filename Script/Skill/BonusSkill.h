#pragma once
#include "Script/Skill/ScriptableSkill.h"

namespace game {

// A skill that grants bonuses, shown in its tooltip. The skill component's bonus operations answer 0,
// so the values are information for the player.
class BonusSkill : public ScriptableSkill {
public:
    LevelBasedInt bonusHealthMax;
    LevelBasedInt bonusManaMax;
    LevelBasedInt bonusDamage;
    LevelBasedInt bonusDefense;
    // Shares (0.125 = 12.5 %).
    LevelBasedFloat bonusBlockChance;
    LevelBasedFloat bonusCriticalChance;
    LevelBasedFloat bonusHealthPercentPerSecond;
    LevelBasedFloat bonusManaPercentPerSecond;
    LevelBasedFloat bonusSpeed;

    // The base tooltip plus the bonus placeholders: ints in decimal, shares as whole percents (rounded
    // half to even), "{BONUSSPEED}" with two decimals.
    std::string ToolTip(int level, bool showRequirements) const override;
    void FromJson(const nlohmann::json& j) override;
};

}  // namespace game
