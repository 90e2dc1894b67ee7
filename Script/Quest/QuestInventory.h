#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "packages/quest/MessageSystem.h"
#include "packages/quest/QuestDatabase.h"
#include "packages/quest/QuestSaver.h"

namespace game {

class SaveQuest;

// Carries out what quests ask of the game through their messages, while it is enabled:
//   "Reward"/"Coin" n      n x 1.5 coins (halves to even) and a resource event
//   "Reward"/"Exp" n       n x 1.5 experience, its floating text and a quest-reward drop
//   "Reset"/"MaxTime" id   that quest is abandoned and may be taken only once
//   "Spawn"/"Enemy" n_c    up to c creatures of the first type whose name occurs in n
//   "Spawn"/"Items" p_...  the template at path p, 10 units ahead of the player on the ground
//   "MissionUI"/"MissionUI" text   log lines
// It saves nothing of its own.
class QuestInventory : public quest::QuestSaver {
public:
    // Set in the scene; no operation reads them.
    std::vector<quest::QuestAsset*> ResetQuests;
    engine::Ref<SaveQuest> SaveSet;

    std::string RecordData() override { return "null"; }
    void ApplyData(const std::string&) override {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Registers for the six message pairs.
    void ListenForMessages();
    void OnMessage(const quest::MessageArgs& args);

private:
    void coin(const quest::MessageArgs& args);
    void exp(const quest::MessageArgs& args);
    void maxTime(const quest::MessageArgs& args);
    void enemy(const quest::MessageArgs& args);
    void items(const quest::MessageArgs& args);
    void missionUI(const quest::MessageArgs& args);
};

}  // namespace game
