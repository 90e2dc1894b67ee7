/*
 * Reads a quest message from JSON and gives handlers typed access to the first value a message
 * carries.
 */
#include "packages/quest/QuestMessage.h"

#include <nlohmann/json.hpp>

namespace quest {

// No conversion takes place: a text "45" gives nullptr here.
const int* MessageArgs::FirstInt() const { return values.empty() ? nullptr : std::get_if<int>(&values.front()); }

const std::string* MessageArgs::FirstText() const {
    return values.empty() ? nullptr : std::get_if<std::string>(&values.front());
}

QuestMessage QuestMessage::FromJson(const engine::JsonFields& fields) {
    QuestMessage m;
    m.message = fields.RequiredString("message");
    m.parameter = fields.String("parameter");
    if (fields.Has("value")) {
        const nlohmann::json& v = fields.json()["value"];
        // A null counts as left out and keeps the value empty; a bool, list or object goes to
        // Fail.
        if (v.is_string()) m.value = fields.String("value");
        else if (v.is_number()) m.value = fields.Int("value", 0);
        else if (!v.is_null()) fields.Fail("value", "must be a whole number or a text");
    }
    return m;
}

}  // namespace quest
