/*
 * Turns one learned skill into underscore-joined text and back. The name comes first and may
 * contain the separator, so Parse cuts the three numbers off from the right and takes what is left
 * as the name.
 */
#include "Script/Skill/SkillRecord.h"

#include <algorithm>
#include <cmath>

#include "engine/util/NumberText.h"

namespace game {

std::string SkillRecord::Format(const Skill& skill, float now) {
    if (skill.level <= 0) return {};
    return skill.name + "_" + std::to_string(skill.level) + "_" + engine::FloatToString(std::max(skill.castTimeEnd, now)) +
           "_" + engine::FloatToString(std::max(skill.cooldownEnd, now));
}

std::optional<Skill> SkillRecord::Parse(std::string_view text) {
    std::string_view parts[3];
    std::string_view rest = text;
    for (int i = 2; i >= 0; --i) {
        // "Dash_Up_2_100_130.5" yields 130.5, then 100, then 2, and leaves "Dash_Up". Fewer than
        // three underscores means this is no record.
        const auto cut = rest.rfind('_');
        if (cut == std::string_view::npos) return std::nullopt;
        parts[i] = rest.substr(cut + 1);
        rest = rest.substr(0, cut);
    }
    if (rest.empty()) return std::nullopt;
    Skill skill;
    skill.name = std::string(rest);
    // Infinite and NaN end times are refused as well: an infinite cooldown end would never be
    // reached.
    if (!engine::TryParseInt(parts[0], skill.level) || !engine::TryParseFloat(parts[1], skill.castTimeEnd) ||
        !engine::TryParseFloat(parts[2], skill.cooldownEnd) || !std::isfinite(skill.castTimeEnd) ||
        !std::isfinite(skill.cooldownEnd))
        return std::nullopt;
    return skill;
}

}  // namespace game
