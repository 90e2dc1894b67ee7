#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/quest/Quest.h"
#include "packages/quest/QuestDatabase.h"
#include "packages/quest/QuestGiver.h"

namespace game {

// Keeps the player's quests across runs: when its scene starts it takes up the quests of the three
// slots again with their saved counters; after every quest message it saves the counters that rose,
// shows their progress cards and turns a finished quest into a quest point. One per scene in which
// quest progress can happen.
class SaveQuest : public engine::Behaviour {
public:
    // The saver of the current scene, or absent.
    static inline engine::Ref<SaveQuest> Instance;

    engine::Ref<quest::QuestDatabase> database;
    // The giver that accepts the slot quests.
    engine::Ref<quest::QuestGiver> GiverSet;
    // The database's quests, taken when the scene starts; a quest index is a position in it.
    std::vector<quest::QuestAsset*> quests;

    // The saved state of a quest.
    quest::QuestState GetQuestState(int questIndex) const;
    // The saved value of a quest's first counter.
    int GetQuestProgressWithIndex(int questIndex) const;
    // The running instance of the quest at that index, or nullptr (logged).
    quest::Quest* GetQuestWithIndex(int questIndex) const;
    // Call after sending a quest message: saves the slot counters that rose, shows a progress card
    // for each and counts the finished ones as quest points.
    void ShowMissionEffect();
    // Stores the first counter of every active slot quest.
    void SaveQuestProgress();
    // Stores the state code of every quest of the database.
    void SaveAction();
    // The slot quests whose first counter is above its saved value (each once); saves them.
    std::vector<quest::Quest*> UpdateQuest();
    // Accepts the slot quests again.
    void ResetQuest();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Accepts the slot's quest and sets its first counter from the save; `what` names the caller in
    // the logs ("" for the start, " in ResetQuest").
    void takeUp(int questIndex, bool savedSuccessful, const char* what);
};

}  // namespace game
