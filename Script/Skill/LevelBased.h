#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>

namespace engine {
class JsonFields;
}

namespace game {

// Numbers that grow with a skill or buff level. The integer forms never go below their base value
// (levels under 1 count as 1); the float form is not clamped, so level 0 gives base - bonusPerLevel.
struct LevelBasedInt {
    int baseValue = 0;
    int bonusPerLevel = 0;
    // Returns baseValue + bonusPerLevel x max(level - 1, 0).
    int Get(int level) const { return baseValue + bonusPerLevel * std::max(level - 1, 0); }
};

struct LevelBasedLong {
    std::int64_t baseValue = 0;
    std::int64_t bonusPerLevel = 0;
    // Returns baseValue + bonusPerLevel x max(level - 1, 0), in 64 bits.
    std::int64_t Get(int level) const {
        return baseValue + bonusPerLevel * static_cast<std::int64_t>(std::max(level - 1, 0));
    }
};

struct LevelBasedFloat {
    float baseValue = 0;
    float bonusPerLevel = 0;
    // Returns baseValue + bonusPerLevel x (level - 1).
    float Get(int level) const { return baseValue + bonusPerLevel * static_cast<float>(level - 1); }
};

// Read from a data asset as {"baseValue": b, "bonusPerLevel": p}; a missing key or part keeps the
// fallback's, a bad one is refused (engine::JsonFieldError naming it).
LevelBasedInt ReadLevelBased(const engine::JsonFields& fields, std::string_view key, LevelBasedInt fallback);
LevelBasedLong ReadLevelBased(const engine::JsonFields& fields, std::string_view key, LevelBasedLong fallback);
LevelBasedFloat ReadLevelBased(const engine::JsonFields& fields, std::string_view key, LevelBasedFloat fallback);

}  // namespace game
