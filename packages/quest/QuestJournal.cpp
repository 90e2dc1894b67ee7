/*
 * Lists accepted quests in the order they were added without owning them, ignoring repeats and
 * leaving out those destroyed since.
 */
#include "packages/quest/QuestJournal.h"

#include <algorithm>

namespace quest {

void QuestJournal::AddQuest(Quest& quest) {
    std::erase_if(quests_, [](auto& r) { return !r; });
    for (auto& r : quests_)
        if (r.get() == &quest) return;
    quests_.emplace_back(quest);
}

std::vector<Quest*> QuestJournal::quests() const {
    std::vector<Quest*> out;
    for (auto& r : quests_)
        if (r) out.push_back(r.get());
    return out;
}

}  // namespace quest
