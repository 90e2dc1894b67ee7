#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "Script/Skill/Skill.h"

namespace game {

// The saved text of one skill: name, level, cast end and cooldown end joined by underscores
// ("Sprint_2_100_130.5"); an unlearned skill saves as the empty string.
class SkillRecord {
public:
    // Returns the text of `skill` at game time `now` (end times in the past are saved as now).
    static std::string Format(const Skill& skill, float now);
    // Returns the record read back, or nothing when the text is not a record. The name may itself hold
    // underscores: the last three parts are the numbers.
    static std::optional<Skill> Parse(std::string_view text);
};

}  // namespace game
