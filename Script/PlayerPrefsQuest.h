#pragma once
#include <array>
#include <string>
#include <string_view>

#include "packages/quest/QuestDatabase.h"

namespace game {

// The three quest slots in memory and the saved quest keys. A quest is named by its index in the quest
// database; a slot is 0, 1 or 2. Saved values that cannot be right (not a number, negative, out of
// range) read as their defaults with an error naming the key; a damaged slot list is also kept under
// ActiveQuestListBackupKey, since the next change of the slots writes over it.
class PlayerPrefsQuest {
public:
    static constexpr std::string_view CurrentQuestIndexKey = "CurrentQuestIndex";
    static constexpr std::string_view ActiveQuestListKey = "Game_Quest_Active";
    // Where a damaged slot list is kept before the game writes the slots again (the first one kept).
    static constexpr std::string_view ActiveQuestListBackupKey = "Game_Quest_Active_Backup";
    static constexpr std::string_view QuestStateKeyPrefix = "Game_Quest_";
    static constexpr std::string_view QuestProgressKeyPrefix = "Game_Quest_Progress_";
    static constexpr std::string_view QuestNewKeyPrefix = "QuestNew_";
    static constexpr int DefaultCurrentQuestIndex = 2;
    static constexpr std::string_view DefaultActiveQuestList = "0;1;2";

    // The id of the quest the panel shows last; nothing reads it.
    static inline std::string currentQuestId;
    // The quest index shown in each slot.
    static inline std::array<int, 3> currentQuestListIndex{0, 1, 2};
    // Cleared by the panel; nothing reads it.
    static inline int QuestCounter = 0;

    // The quest index handed out last (the next new quest is this + 1).
    static int CurrentQuestIndex();
    static void SetCurrentQuestIndex(int value);
    // Reads the saved slot list into currentQuestListIndex and returns it. A list that is not three
    // whole numbers (or is not text) reads as the default; a negative slot alone reads as 0; a number
    // outside the quests is left for the restore to replace. Slots sharing a quest are read as they
    // are, with a line saying so.
    static const std::array<int, 3>& ActiveQuestList();
    // Stores the slots as "a;b;c".
    static void SetActiveQuestList(const std::array<int, 3>& slots);

    static std::string StateKey(int questIndex);
    static std::string ProgressKey(int questIndex);
    static std::string NewKey(int slot);

    // The saved state of a quest (0 waiting, 1 active, 2 successful, anything else disabled).
    static quest::QuestState GetQuestState(int questIndex);
    static void SetQuestStateCode(int questIndex, int code);
    // The code a state is saved as: waiting and failed 0, active 1, successful 2, abandoned and disabled 3.
    static int StateCode(quest::QuestState state);
    // The saved value of the quest's first counter; a negative value reads as 0.
    static int GetQuestProgress(int questIndex);
    static void SetQuestProgress(int questIndex, int value);
};

}  // namespace game
