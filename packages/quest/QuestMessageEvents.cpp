#include "packages/quest/QuestMessageEvents.h"

#include "engine/core/SceneObject.h"
#include "packages/quest/MessageSystem.h"

namespace quest {

void QuestMessageEvents::SendMessages() {
    // A copy: a message may change this list's object (a reward that destroys it).
    const std::vector<QuestMessage> list = messages;
    for (const QuestMessage& m : list) MessageSystem::SendMessage(&sceneObject(), m);
}

bool QuestMessageEvents::SendMessage(int index) {
    if (index < 0 || index >= static_cast<int>(messages.size())) return false;
    const QuestMessage m = messages[static_cast<std::size_t>(index)];
    MessageSystem::SendMessage(&sceneObject(), m);
    return true;
}

}  // namespace quest
