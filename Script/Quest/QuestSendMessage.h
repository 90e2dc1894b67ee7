#pragma once
#include "engine/core/Behaviour.h"
#include "packages/animal/ScriptableVariables.h"

namespace game {

// Sends the quest messages set on its object's message-events component when a scene event calls it
// (a trigger entered, a button pressed), then lets the quest saver record the progress.
class QuestSendMessage : public engine::Behaviour {
public:
    // Sends every message of the list, then ShowMissionEffect; nothing without messages.
    void SendQuestMessage();
    // Sends message `id` of the list, then ShowMissionEffect; nothing outside the list.
    void SendQuestMessage(int id);
    void SendQuestMessage(const animal::IntVar& id);
    void ShowMissionEffect();
    void SetID(int value);
    // Kept for scene bindings; does nothing.
    void SendActionQuestMessage() {}
};

}  // namespace game
