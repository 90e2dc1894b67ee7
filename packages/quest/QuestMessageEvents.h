#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "packages/quest/QuestMessage.h"

namespace quest {

// A list of quest messages set on a scene object, sent by the game when that object's event happens
// (a creature's death, a trigger entered). The sender is the component's object.
class QuestMessageEvents : public engine::Behaviour {
public:
    std::vector<QuestMessage> messages;

    // Sends every message in list order.
    void SendMessages();
    // Sends the message at `index`; nothing (false) outside the list.
    bool SendMessage(int index);
};

}  // namespace quest
