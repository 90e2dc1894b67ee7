#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packages/quest/QuestMessage.h"

namespace quest {

// The quest messages of the running game: listeners register for a message and parameter pair and
// hear every message sent with that pair, on the main thread, before SendMessage returns. Adding and
// removing listeners while a message is delivered is safe; a listener removed then hears nothing more.
// The listeners belong to the current runtime.
class MessageSystem {
public:
    using Handler = std::function<void(const MessageArgs&)>;

    // Registers `handler` for (message, parameter); an empty parameter hears every parameter of the
    // message. `owner` names the listener for RemoveAllListeners.
    static void AddListener(const void* owner, std::string message, std::string parameter, Handler handler);
    // Removes every registration of `owner`.
    static void RemoveAllListeners(const void* owner);
    // The number of registrations of `owner`.
    static int ListenerCount(const void* owner);

    static void SendMessage(engine::Object* sender, engine::Object* target, std::string message,
                            std::string parameter, std::vector<MessageValue> values = {});
    static void SendMessage(engine::Object* sender, const QuestMessage& message);

    // The message the package sends when a quest is abandoned: "Quest Abandoned" with the quest's id as
    // its parameter.
    static constexpr std::string_view QuestAbandonedMessage = "Quest Abandoned";
    static void SendQuestAbandoned(engine::Object* sender, const std::string& questId);
};

}  // namespace quest
