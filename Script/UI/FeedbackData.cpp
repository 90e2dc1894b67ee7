/*
 * Gathers the app and device details with the player's text and writes them as compact JSON.
 */
#include "Script/UI/FeedbackData.h"

#include <nlohmann/json.hpp>

#include "engine/app/App.h"

namespace game {

FeedbackData FeedbackData::For(const std::string& text) {
    return {.app_id = "Orvendale" + engine::App::productName() + engine::App::identifier(),
            .user_id = engine::App::deviceModel(),
            .content = text};
}

std::string FeedbackData::ToJson() const {
    nlohmann::ordered_json j;
    j["app_id"] = app_id;
    j["user_id"] = user_id;
    j["content"] = content;
    // The replace handler matters for typed text: with the default one, invalid UTF-8 would make
    // dump throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace game
