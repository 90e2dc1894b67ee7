/*
 * Reads typed values out of a parsed JSON object and checks them on the way. The readers look a
 * key up through find; an absent key gives a fallback or an empty result, except in
 * RequiredString, and an unfit value ends in Fail, which throws an error naming the field and its
 * place in the asset. Object and Objects hand out readers for nested parts, which point into the
 * same document and carry a longer path. The document must therefore stay unmodified while readers
 * use it.
 */
#include "engine/util/JsonFields.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/util/NumberText.h"

namespace engine {
namespace {
std::string message(const std::string& where, const std::string& key, std::string_view problem) {
    std::string out = where.empty() ? std::string() : where + ": ";
    out += '"';
    out += key;
    out += "\" ";
    out += problem;
    return out;
}

const nlohmann::json& emptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

// A JSON number as a finite float, or false (wrong type, not finite, or beyond the float range).
bool finiteFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    // The range is checked on the double, since casting one beyond the float range is undefined.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// A bound left at its default is not mentioned. Both can't be at their defaults here, as a value
// that passed finiteFloat lies within them.
std::string rangeText(float min, float max) {
    if (min == std::numeric_limits<float>::lowest()) return "must be at most " + FloatToString(max);
    if (max == std::numeric_limits<float>::max()) return "must be at least " + FloatToString(min);
    return "must be a number from " + FloatToString(min) + " to " + FloatToString(max);
}
}  // namespace

JsonFieldError::JsonFieldError(const std::string& where, const std::string& key, std::string_view problem)
    : std::runtime_error(message(where, key, problem)), key_(key) {}

// Anything but an object is swapped for the shared empty one, so json_ is never null and lookups
// simply find no key.
JsonFields::JsonFields(const nlohmann::json& json, std::string where)
    : json_(json.is_object() ? &json : &emptyObject()), where_(std::move(where)) {}

// A key whose value is null counts as present, so the readers reject it rather than use the
// fallback. The pointer refers into the document.
const nlohmann::json* JsonFields::find(std::string_view key) const {
    auto it = json_->find(key);
    return it == json_->end() ? nullptr : &*it;
}

void JsonFields::Fail(std::string_view key, std::string_view problem) const {
    throw JsonFieldError(where_, std::string(key), problem);
}

bool JsonFields::Has(std::string_view key) const { return find(key) != nullptr; }

std::vector<std::string> JsonFields::Keys() const {
    std::vector<std::string> out;
    for (auto& [key, value] : json_->items()) out.push_back(key);
    return out;
}

float JsonFields::Float(std::string_view key, float fallback, float min, float max) const {
    const nlohmann::json* v = find(key);
    // The fallback is returned as given, without a check against min and max.
    if (!v) return fallback;
    float f = 0;
    if (!v->is_number()) Fail(key, "must be a number");
    if (!finiteFloat(*v, f)) Fail(key, "must be a finite number within the float range");
    // The bounds are compared as floats after the cast, so a file's 0.1 meets a minimum of 0.1f,
    // which is slightly larger than 0.1 as a double.
    if (f < min || f > max) Fail(key, rangeText(min, max));
    return f;
}

int JsonFields::Int(std::string_view key, int fallback, int min, int max) const {
    const nlohmann::json* v = find(key);
    if (!v) return fallback;
    if (!v->is_number()) Fail(key, "must be a whole number");
    // Read unsigned values as such: one above the signed 64-bit range would wrap when read as signed.
    long long n = 0;
    // is_number_integer is true for unsigned values too, so this test must come first.
    if (v->is_number_unsigned()) {
        const auto u = v->get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<int>::max())) Fail(key, "is out of the int range");
        n = static_cast<long long>(u);
    } else if (v->is_number_integer()) {
        n = v->get<long long>();
    } else {
        const double d = v->get<double>();
        // 3.0 passes and 3.5 does not. The range is checked before the cast, as casting a double
        // too large for long long is undefined.
        if (!std::isfinite(d) || d != std::floor(d)) Fail(key, "must be a whole number");
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) Fail(key, "is out of the int range");
        n = static_cast<long long>(d);
    }
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) Fail(key, "is out of the int range");
    if (n < min || n > max)
        Fail(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<int>(n);
}

bool JsonFields::Bool(std::string_view key, bool fallback) const {
    const nlohmann::json* v = find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(key, "must be true or false");
    return v->get<bool>();
}

std::string JsonFields::String(std::string_view key, std::string fallback) const {
    const nlohmann::json* v = find(key);
    if (!v) return fallback;
    if (!v->is_string()) Fail(key, "must be a text");
    return v->get<std::string>();
}

std::string JsonFields::RequiredString(std::string_view key) const {
    const nlohmann::json* v = find(key);
    // The tests run in this order because get_ref throws the library's own error on a value that
    // is not a text.
    if (!v || !v->is_string() || v->get_ref<const std::string&>().empty()) Fail(key, "must be a non-empty text");
    return v->get<std::string>();
}

Vector2 JsonFields::Vec2(std::string_view key, Vector2 fallback) const {
    const nlohmann::json* v = find(key);
    if (!v) return fallback;
    Vector2 out;
    // The size is checked before the elements are read, since indexing a const array past its end
    // is undefined. out may be half filled on failure, but Fail throws, so it is not returned.
    if (!v->is_array() || v->size() != 2 || !finiteFloat((*v)[0], out.x) || !finiteFloat((*v)[1], out.y))
        Fail(key, "must be [x, y] of finite numbers");
    return out;
}

Vector3 JsonFields::Vec3(std::string_view key, Vector3 fallback) const {
    const nlohmann::json* v = find(key);
    if (!v) return fallback;
    Vector3 out;
    if (!v->is_array() || v->size() != 3 || !finiteFloat((*v)[0], out.x) || !finiteFloat((*v)[1], out.y) ||
        !finiteFloat((*v)[2], out.z))
        Fail(key, "must be [x, y, z] of finite numbers");
    return out;
}

Color JsonFields::Colour(std::string_view key, Color fallback) const {
    const nlohmann::json* v = find(key);
    if (!v) return fallback;
    Color out;
    const bool shape = v->is_array() && (v->size() == 3 || v->size() == 4);
    if (!shape || !finiteFloat((*v)[0], out.r) || !finiteFloat((*v)[1], out.g) || !finiteFloat((*v)[2], out.b) ||
        (v->size() == 4 && !finiteFloat((*v)[3], out.a)))
        Fail(key, "must be [r, g, b] or [r, g, b, a] of finite numbers");
    return out;
}

const nlohmann::json& JsonFields::listAt(std::string_view key) const {
    static const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json* v = find(key);
    if (!v) return empty;
    if (!v->is_array()) Fail(key, "must be a list");
    return *v;
}

std::vector<std::string> JsonFields::Strings(std::string_view key) const {
    std::vector<std::string> out;
    for (auto& v : listAt(key)) {
        if (!v.is_string()) Fail(key, "must be a list of texts");
        out.push_back(v.get<std::string>());
    }
    return out;
}

std::vector<JsonFields> JsonFields::Objects(std::string_view key) const {
    std::vector<JsonFields> out;
    const std::string prefix = (where_.empty() ? std::string() : where_ + ".") + std::string(key) + "[";
    for (auto& v : listAt(key)) {
        if (!v.is_object()) Fail(key, "must be a list of objects");
        // out.size() is read before the element is added, so it is this one's index. Inside where
        // "states[2]", the first entry of "hits" is named "states[2].hits[0]".
        out.emplace_back(v, prefix + std::to_string(out.size()) + "]");
    }
    return out;
}

int JsonFields::enumIndex(std::string_view key, const std::vector<std::string_view>& names) const {
    const nlohmann::json* v = find(key);
    if (!v) return -1;
    std::string list;
    // Matching is exact, case included. The list for the message grows on the way and is complete
    // once no name has matched; a value that is not a text matches none and gets the same error.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (v->is_string() && v->get_ref<const std::string&>() == names[i]) return static_cast<int>(i);
        list += (i ? ", " : "") + std::string(names[i]);
    }
    Fail(key, "must be one of " + list);
}

JsonFields JsonFields::Object(std::string_view key) const {
    const nlohmann::json* v = find(key);
    // Checked here because the constructor would take a wrong type for an empty object without an
    // error.
    if (v && !v->is_object()) Fail(key, "must be an object");
    return JsonFields(v ? *v : emptyObject(), (where_.empty() ? std::string() : where_ + ".") + std::string(key));
}

}  // namespace engine
