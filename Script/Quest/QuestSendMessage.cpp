/*
 * Sends one or all of the quest messages on its object and then has SaveQuest compare and record
 * progress. The order matters: SaveQuest finds progress by comparing the counters with their saved
 * values, so the messages that move them must go first.
 */
#include "Script/Quest/QuestSendMessage.h"

#include "Script/Quest/SaveQuest.h"
#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"
#include "packages/quest/QuestMessageEvents.h"

namespace game {

void QuestSendMessage::SendQuestMessage() {
    auto* events = sceneObject().GetComponent<quest::QuestMessageEvents>();
    if (!events || events->messages.empty()) return;
    events->SendMessages();
    ShowMissionEffect();
}

void QuestSendMessage::SendQuestMessage(int id) {
    auto* events = sceneObject().GetComponent<quest::QuestMessageEvents>();
    if (!events || id < 0 || id >= static_cast<int>(events->messages.size())) return;
    events->SendMessage(id);
    ShowMissionEffect();
}

void QuestSendMessage::SendQuestMessage(const animal::IntVar& id) { SendQuestMessage(id.Value); }

void QuestSendMessage::ShowMissionEffect() {
    // A scene without a quest saver records nothing (the message has been sent all the same).
    if (SaveQuest::Instance) SaveQuest::Instance->ShowMissionEffect();
    else engine::Log::Warning("QuestSendMessage: no SaveQuest in this scene; " + sceneObject().name() + "'s progress is not saved");
}

// Logs the number and keeps nothing, so it has no effect on which message a later SendQuestMessage
// sends.
void QuestSendMessage::SetID(int value) { engine::Log::Info("Current Action Id = " + std::to_string(value)); }

}  // namespace game
