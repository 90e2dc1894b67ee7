#pragma once
#include <string>

namespace game {

// What the start menu's feedback form sends: JSON with the keys in this order and no whitespace.
struct FeedbackData {
    // "Orvendale" + the product name + the application identifier, joined with nothing between.
    std::string app_id;
    // The device model.
    std::string user_id;
    // The player's text.
    std::string content;

    // The record for the running application and `text`.
    static FeedbackData For(const std::string& text);
    // {"app_id":"...","user_id":"...","content":"..."}; quotes, line breaks and other control characters
    // escaped, bytes that are not UTF-8 replaced.
    std::string ToJson() const;
};

}  // namespace game
