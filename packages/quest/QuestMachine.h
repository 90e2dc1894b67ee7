#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "packages/quest/Quest.h"

namespace quest {

class QuestDatabase;
class QuestSaver;

// The quest package's look-ups for the running game: the quest instances by id, the databases in use,
// and the savers. Everything belongs to the current runtime.
class QuestMachine {
public:
    // The running instance with that id, or nullptr.
    static Quest* GetQuestInstance(std::string_view id);
    // The state of the quest with that id; a quest nobody offers yet is waiting to start.
    static QuestState GetQuestState(std::string_view id);
    // Sets the state of the running quest with that id; false when there is none.
    static bool SetQuestState(std::string_view id, QuestState state);
    // The asset with that id in a database in use, or nullptr.
    static QuestAsset* GetQuestAsset(std::string_view id);
    // Every running instance, in the order they were made.
    static std::vector<Quest*> Instances();

    // Kept by the instances, givers and savers themselves.
    static void RegisterInstance(Quest& quest);
    static void UnregisterInstance(Quest& quest);
    static void UseDatabase(QuestDatabase& database);
    static void RegisterSaver(QuestSaver& saver);
    static void UnregisterSaver(QuestSaver& saver);
    // The data of every enabled saver, as key and recorded text.
    static std::vector<std::pair<std::string, std::string>> RecordSavers();
};

}  // namespace quest
