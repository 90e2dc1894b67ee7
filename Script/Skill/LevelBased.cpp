/*
 * Reads level-scaled numbers from JSON objects, one overload per number type, each part falling
 * back on its own. With a fallback of {100, 10}, an object holding only a baseValue of 250 gives
 * {250, 10}.
 */
#include "Script/Skill/LevelBased.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/util/JsonFields.h"

namespace game {
namespace {
// The shared readers stop at 32 bits; skill experience is 64-bit.
std::int64_t readLong(const engine::JsonFields& fields, std::string_view key, std::int64_t fallback) {
    auto it = fields.json().find(key);
    if (it == fields.json().end()) return fallback;
    if (!it->is_number_integer()) fields.Fail(key, "must be a whole number");
    // The library stores a parsed non-negative integer as unsigned, so one above
    // 9223372036854775807 passes the whole-number test but would not fit the signed result.
    // Negative values are stored signed and skip this check.
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        fields.Fail(key, "must be a whole number within the 64-bit range");
    return it->get<std::int64_t>();
}
}  // namespace

LevelBasedInt ReadLevelBased(const engine::JsonFields& fields, std::string_view key, LevelBasedInt fallback) {
    const engine::JsonFields o = fields.Object(key);
    return {o.Int("baseValue", fallback.baseValue), o.Int("bonusPerLevel", fallback.bonusPerLevel)};
}

LevelBasedLong ReadLevelBased(const engine::JsonFields& fields, std::string_view key, LevelBasedLong fallback) {
    const engine::JsonFields o = fields.Object(key);
    return {readLong(o, "baseValue", fallback.baseValue), readLong(o, "bonusPerLevel", fallback.bonusPerLevel)};
}

LevelBasedFloat ReadLevelBased(const engine::JsonFields& fields, std::string_view key, LevelBasedFloat fallback) {
    const engine::JsonFields o = fields.Object(key);
    return {o.Float("baseValue", fallback.baseValue), o.Float("bonusPerLevel", fallback.bonusPerLevel)};
}

}  // namespace game
