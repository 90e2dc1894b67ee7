#pragma once
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine {

// A field of a data asset that has the wrong type, is not finite or is out of range. The message
// names the field ("camFOV" must be a number from 1 to 179); a loader adds the file in front.
class JsonFieldError : public std::runtime_error {
public:
    // `where` says which part of the asset holds the field ("states[2]"); empty at the top level.
    JsonFieldError(const std::string& where, const std::string& key, std::string_view problem);
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

// The one way a FromJson reads its fields. Every reader returns `fallback` when the key is missing, and
// throws JsonFieldError when the value is there but of the wrong type, not finite, or out of range
// (numbers are checked as read, before narrowing to float or int, so 1e39 is refused, never infinity).
//
//     void WeatherPreset::FromJson(const nlohmann::json& json) {
//         engine::JsonFields fields(json);
//         rain = fields.Float("rain", rain, 0, 1);
//     }
class JsonFields {
public:
    // `json` must outlive the readers. An asset whose top level is not an object reads as empty.
    explicit JsonFields(const nlohmann::json& json, std::string where = {});

    bool Has(std::string_view key) const;
    // Names of the members, in the order of the file.
    std::vector<std::string> Keys() const;

    float Float(std::string_view key, float fallback, float min = std::numeric_limits<float>::lowest(),
                float max = std::numeric_limits<float>::max()) const;
    // Whole numbers only ("3" or "3.0"); min and max are inclusive.
    int Int(std::string_view key, int fallback, int min = std::numeric_limits<int>::min(),
            int max = std::numeric_limits<int>::max()) const;
    bool Bool(std::string_view key, bool fallback) const;
    std::string String(std::string_view key, std::string fallback = {}) const;
    // A text that must be there and not empty.
    std::string RequiredString(std::string_view key) const;
    // [x, y] and [x, y, z] of finite floats.
    Vector2 Vec2(std::string_view key, Vector2 fallback) const;
    Vector3 Vec3(std::string_view key, Vector3 fallback) const;
    // [r, g, b] or [r, g, b, a] of finite floats (alpha 1 when left out).
    Color Colour(std::string_view key, Color fallback) const;
    // A list of texts; empty when missing.
    std::vector<std::string> Strings(std::string_view key) const;
    // A list of objects, each read with its own JsonFields ("states[2]" in its messages); empty when missing.
    std::vector<JsonFields> Objects(std::string_view key) const;
    // A nested object ("floats": {...}) read with its own JsonFields; empty when missing.
    JsonFields Object(std::string_view key) const;
    // One of the given names, as its value; the message lists the names.
    template <class E>
    E Enum(std::string_view key, E fallback, std::initializer_list<std::pair<std::string_view, E>> names) const {
        std::vector<std::string_view> texts;
        for (auto& [name, value] : names) texts.push_back(name);
        const int index = enumIndex(key, texts);
        return index < 0 ? fallback : (names.begin() + index)->second;
    }

    // Throws the error for `key` of this object, for rules the readers cannot know.
    [[noreturn]] void Fail(std::string_view key, std::string_view problem) const;
    const std::string& where() const { return where_; }
    const nlohmann::json& json() const { return *json_; }

private:
    const nlohmann::json* find(std::string_view key) const;
    // The index of the key's text in `names`, -1 when the key is missing; throws for any other value.
    int enumIndex(std::string_view key, const std::vector<std::string_view>& names) const;
    const nlohmann::json& listAt(std::string_view key) const;
    const nlohmann::json* json_;
    std::string where_;
};

}  // namespace engine
