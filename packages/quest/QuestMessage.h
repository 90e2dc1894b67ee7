#pragma once
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/util/JsonFields.h"

namespace quest {

// A value carried by a quest message: nothing, a whole number or a text.
using MessageValue = std::variant<std::monostate, int, std::string>;

// One message as its listeners receive it.
struct MessageArgs {
    // The object that sent it, and the one it is meant for (either may be absent).
    engine::Ref<engine::Object> sender;
    engine::Ref<engine::Object> target;
    std::string message;
    std::string parameter;
    std::vector<MessageValue> values;

    // The first value when it is a number (text and missing values give nullptr).
    const int* FirstInt() const;
    // The first value when it is a text.
    const std::string* FirstText() const;
};

// A message as content writes it down: on a message-events component, in a quest's state actions.
//   { "message": "Reward", "parameter": "Coin", "value": 45 }   ("value" a number, a text or left out)
struct QuestMessage {
    std::string message;
    std::string parameter;
    MessageValue value;

    static QuestMessage FromJson(const engine::JsonFields& fields);
};

}  // namespace quest
