#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "Script/Skill/LevelBased.h"
#include "engine/core/Math.h"

namespace game {

// A skill data field that is present but unusable: wrong type, not finite, or out of range. The
// message names the key; the resource loader adds the file.
class SkillFieldError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Readers of skill data fields: a missing key leaves `out` at its default; a bad one throws
// SkillFieldError naming the key.
namespace skill_json {
void Read(const nlohmann::json& j, const char* key, std::string& out);
void Read(const nlohmann::json& j, const char* key, bool& out);
void Read(const nlohmann::json& j, const char* key, int& out);
void Read(const nlohmann::json& j, const char* key, std::int64_t& out);
void Read(const nlohmann::json& j, const char* key, float& out);
void Read(const nlohmann::json& j, const char* key, engine::Vector3& out);
// Level-based values are objects {"baseValue": .., "bonusPerLevel": ..}.
void Read(const nlohmann::json& j, const char* key, LevelBasedInt& out);
void Read(const nlohmann::json& j, const char* key, LevelBasedLong& out);
void Read(const nlohmann::json& j, const char* key, LevelBasedFloat& out);
}  // namespace skill_json

}  // namespace game
