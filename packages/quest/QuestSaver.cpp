/*
 * Lists a saver with the quest machine on enable and takes it off on disable.
 */
#include "packages/quest/QuestSaver.h"

#include "packages/quest/QuestMachine.h"

namespace quest {

void QuestSaver::Awake() {}
void QuestSaver::OnEnable() { QuestMachine::RegisterSaver(*this); }
void QuestSaver::OnDisable() { QuestMachine::UnregisterSaver(*this); }

}  // namespace quest
