#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/quest/Quest.h"

namespace quest {

// The player's list of accepted quests, on the player's animal. It refers to the quests; their givers
// own them.
class QuestJournal : public engine::Behaviour {
public:
    // Adds a quest once; ignores one already listed.
    void AddQuest(Quest& quest);
    // The listed quests that still exist, in the order they were added.
    std::vector<Quest*> quests() const;
    int count() const { return static_cast<int>(quests().size()); }

private:
    std::vector<engine::Ref<Quest>> quests_;
};

}  // namespace quest
