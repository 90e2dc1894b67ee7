/*
 * Reads typed skill values out of a JSON object with strict checks. Each Read leaves `out`
 * untouched when the key is absent, so values set beforehand act as defaults, and throws
 * SkillFieldError naming the key when the value has the wrong type or range. The overloads share
 * one lookup and a few readers, and level-based values run the same number readers on both of
 * their parts.
 */
#include "Script/Skill/SkillJsonFields.h"

#include <cmath>
#include <limits>

namespace game::skill_json {
namespace {
// The pointer refers into `j` and is valid only while `j` lives unchanged. If `j` is not an
// object, the key counts as absent; a key holding null counts as present and is then refused for
// its type.
const nlohmann::json* find(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

[[noreturn]] void refuse(const std::string& key, const char* what) {
    throw SkillFieldError("\"" + key + "\" " + what);
}

// A number written as 3.0 is stored as floating point and refused. For int, 2147483647 passes and
// 2147483648 is out of range.
template <class Int>
Int readInteger(const nlohmann::json& v, const std::string& key) {
    if (!v.is_number_integer()) refuse(key, "must be an integer");
    // Unsigned first: a value above the signed 64-bit range would wrap when read as signed.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
            refuse(key, "is out of range");
        return static_cast<Int>(v.get<std::uint64_t>());
    }
    // Only values stored as signed get here, so both bounds need checking: for int, -2147483649 is
    // refused.
    const std::int64_t i = v.get<std::int64_t>();
    if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) refuse(key, "is out of range");
    return static_cast<Int>(i);
}

float readFloat(const nlohmann::json& v, const std::string& key) {
    if (!v.is_number()) refuse(key, "must be a number");
    const double d = v.get<double>();
    // Checked as a double, before narrowing, because converting a value beyond float's range is
    // undefined: 1e38 passes, 1e39 is refused.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) refuse(key, "must be a finite float");
    return static_cast<float>(d);
}

// Either part may be missing and then keeps its old value. The base is stored before the bonus is
// read, so a bad bonus throws with the new base already in `out`. Errors carry the full path, such
// as "castTime.bonusPerLevel".
template <class LB, class Reader>
void readLevelBased(const nlohmann::json& j, const char* key, LB& out, Reader reader) {
    const nlohmann::json* v = find(j, key);
    if (!v) return;
    if (!v->is_object()) refuse(key, "must be {\"baseValue\": .., \"bonusPerLevel\": ..}");
    const std::string k(key);
    if (auto b = v->find("baseValue"); b != v->end()) out.baseValue = reader(*b, k + ".baseValue");
    if (auto b = v->find("bonusPerLevel"); b != v->end()) out.bonusPerLevel = reader(*b, k + ".bonusPerLevel");
}
}  // namespace

void Read(const nlohmann::json& j, const char* key, std::string& out) {
    if (const auto* v = find(j, key)) {
        if (!v->is_string()) refuse(key, "must be a string");
        out = v->get<std::string>();
    }
}

// Numbers are not converted: 1 or 0 is refused.
void Read(const nlohmann::json& j, const char* key, bool& out) {
    if (const auto* v = find(j, key)) {
        if (!v->is_boolean()) refuse(key, "must be true or false");
        out = v->get<bool>();
    }
}

void Read(const nlohmann::json& j, const char* key, int& out) {
    if (const auto* v = find(j, key)) out = readInteger<int>(*v, key);
}

void Read(const nlohmann::json& j, const char* key, std::int64_t& out) {
    if (const auto* v = find(j, key)) out = readInteger<std::int64_t>(*v, key);
}

void Read(const nlohmann::json& j, const char* key, float& out) {
    if (const auto* v = find(j, key)) out = readFloat(*v, key);
}

// All three components are read before the assignment, so a bad one throws and leaves `out` whole;
// the error names its place, such as "[1]" for y.
void Read(const nlohmann::json& j, const char* key, engine::Vector3& out) {
    const auto* v = find(j, key);
    if (!v) return;
    if (!v->is_array() || v->size() != 3) refuse(key, "must be [x, y, z]");
    const std::string k(key);
    out = {readFloat((*v)[0], k + "[0]"), readFloat((*v)[1], k + "[1]"), readFloat((*v)[2], k + "[2]")};
}

// The lambda fixes the integer type, so both parts are range-checked as int here and as 64-bit
// values in the LevelBasedLong overload.
void Read(const nlohmann::json& j, const char* key, LevelBasedInt& out) {
    readLevelBased(j, key, out, [](const nlohmann::json& v, const std::string& k) { return readInteger<int>(v, k); });
}

void Read(const nlohmann::json& j, const char* key, LevelBasedLong& out) {
    readLevelBased(j, key, out,
                   [](const nlohmann::json& v, const std::string& k) { return readInteger<std::int64_t>(v, k); });
}

void Read(const nlohmann::json& j, const char* key, LevelBasedFloat& out) {
    readLevelBased(j, key, out, [](const nlohmann::json& v, const std::string& k) { return readFloat(v, k); });
}

}  // namespace game::skill_json
