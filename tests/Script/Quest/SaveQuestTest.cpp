#include <gtest/gtest.h>

#include "Script/PlayerPrefsKey.h"
#include "Script/Quest/QuestSendMessage.h"
#include "packages/quest/QuestMessageEvents.h"
#include "Script/Quest/QuestWorld.h"

using game::PlayerPrefsQuest;
using quest::QuestState;

namespace {

class SaveQuestTest : public quest_test::QuestWorld {};

TEST_F(SaveQuestTest, a_first_run_takes_up_quests_0_1_and_2_as_new_active_quests) {
    Open();
    // The list maps a slot to a quest index. On a first run the two numbers coincide, so the loop
    // below can use q for both.
    EXPECT_EQ(PlayerPrefsQuest::currentQuestListIndex, (std::array<int, 3>{0, 1, 2}));
    for (int q = 0; q < 3; ++q) {
        EXPECT_EQ(prefInt("QuestNew_" + std::to_string(q)), 1);
        EXPECT_EQ(prefInt("Game_Quest_" + std::to_string(q)), 1);
        EXPECT_EQ(quest::QuestMachine::GetQuestState(database->questAssets[static_cast<std::size_t>(q)].id), QuestState::Active);
        EXPECT_EQ(counter(q)->currentValue(), 0);
    }
    // Quest 3 is in no slot yet, so opening the world leaves it unaccepted.
    EXPECT_EQ(quest::QuestMachine::GetQuestState("Unlock New Scene"), QuestState::WaitingToStart);
}

// Every saved state of a slot quest, across a restart: waiting and active quests run (active ones
// from their saved counter), a finished one comes back finished without paying again, and disabled
// codes (3, or one the game never writes) keep the quest out of play.
TEST_F(SaveQuestTest, slots_come_back_after_a_restart_with_each_saved_state) {
    struct Case {
        // The code written to Game_Quest_0 before the restart; codeAfter is what the same key
        // holds after it. Only 0 changes: a waiting quest in a slot is started, so it is saved as
        // 1.
        int code;
        QuestState running;
        int counter;
        int codeAfter;
    };
    const Case cases[] = {{0, QuestState::Active, 0, 1},
                          {1, QuestState::Active, 2, 1},
                          {2, QuestState::Successful, 3, 2},
                          {3, QuestState::WaitingToStart, 0, 3},
                          {9, QuestState::WaitingToStart, 0, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        rt().prefs().SetString("Game_Quest_Active", "0;1;2");
        rt().prefs().SetInt("Game_Quest_0", c.code);
        // The saved progress fits the code: 3 of 3 for a finished quest, 2 of 3 for an active one
        // and 0 for the rest.
        rt().prefs().SetInt("Game_Quest_Progress_0", c.code == 2 ? 3 : c.code == 1 ? 2 : 0);
        int rewards = 0;
        logLines.clear();
        Reopen();
        quest::MessageSystem::AddListener(this, "Reward", "", [&](const quest::MessageArgs&) { ++rewards; });
        EXPECT_EQ(quest::QuestMachine::GetQuestState("Kill 3 Rabbit"), c.running);
        EXPECT_EQ(counter(0)->currentValue(), c.counter);
        EXPECT_EQ(prefInt("Game_Quest_0"), c.codeAfter);
        EXPECT_EQ(rewards, 0);
        // Only 9 is reported. Code 3 keeps the quest out of play as well, but it is a known state
        // and no error.
        EXPECT_EQ(LoggedContaining("\"Game_Quest_0\" is 9"), c.code == 9);
        // The listener holds a reference to this pass's rewards, so it must be gone before the
        // variable is.
        quest::MessageSystem::RemoveAllListeners(this);
        rt().prefs().DeleteAll();
    }
}

// Saved values the game never writes read as their defaults with an error naming the key: a slot
// outside the quests is replaced by quest 0 alone; a list that is no list reads as "0;1;2" and is
// kept under the backup key (the first damaged one), since the slots' next change writes over it.
TEST_F(SaveQuestTest, malformed_or_out_of_range_slot_values_read_as_defaults_naming_the_key) {
    struct Case {
        const char* saved;
        std::array<int, 3> slots;
        const char* logged;
        bool kept;
    };
    const Case cases[] = {
        {"1;x;2", {0, 1, 2}, "saved \"Game_Quest_Active\" is \"1;x;2\"", true},
        {"1;2", {0, 1, 2}, "saved \"Game_Quest_Active\" is \"1;2\"", true},
        {"", {0, 1, 2}, "saved \"Game_Quest_Active\" is \"\"", true},
        {"5;-1;4", {5, 0, 4}, "Invalid quest index in PlayerPrefs: -1. Resetting to 0.", false},
        {"7;5;1", {0, 5, 1}, "Invalid quest index in PlayerPrefs: 7. Resetting to 0.", false},
        {"0;0;0", {0, 0, 0}, "\"Game_Quest_Active\" is \"0;0;0\": more than one slot shows the same quest", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        rt().prefs().SetString("Game_Quest_Active", c.saved);
        logLines.clear();
        Reopen();
        EXPECT_EQ(PlayerPrefsQuest::currentQuestListIndex, c.slots);
        EXPECT_TRUE(LoggedContaining(c.logged));
        EXPECT_TRUE(LoggedContaining("\"Game_Quest_Active\""));
        EXPECT_EQ(rt().prefs().GetString("Game_Quest_Active", "?"), c.saved);
        EXPECT_EQ(rt().prefs().GetString("Game_Quest_Active_Backup", "<none>"), c.kept ? c.saved : "<none>");
        rt().prefs().DeleteAll();
    }

    // A number in place of the list reads as the default and is kept; a later damaged list does not
    // write over the kept one.
    rt().prefs().SetInt("Game_Quest_Active", 7);
    logLines.clear();
    Reopen();
    EXPECT_EQ(PlayerPrefsQuest::currentQuestListIndex, (std::array<int, 3>{0, 1, 2}));
    EXPECT_TRUE(LoggedContaining("saved \"Game_Quest_Active\" is the number 7"));
    EXPECT_EQ(rt().prefs().GetString("Game_Quest_Active_Backup", "<none>"), "7");
    rt().prefs().SetString("Game_Quest_Active", "a;b");
    Reopen();
    EXPECT_EQ(rt().prefs().GetString("Game_Quest_Active_Backup", "<none>"), "7");
    EXPECT_TRUE(LoggedContaining("an earlier damaged list stays kept"));
    rt().prefs().DeleteAll();

    rt().prefs().SetInt("Game_Quest_0", 1);
    rt().prefs().SetInt("Game_Quest_Progress_0", -4);
    rt().prefs().SetInt("Game_Quest_1", 1);
    rt().prefs().SetInt("Game_Quest_Progress_1", 99);
    rt().prefs().SetInt("CurrentQuestIndex", -3);
    logLines.clear();
    Reopen();
    EXPECT_EQ(counter(0)->currentValue(), 0);
    EXPECT_EQ(counter(1)->currentValue(), 0);
    EXPECT_TRUE(LoggedContaining("saved \"Game_Quest_Progress_0\" is -4"));
    EXPECT_TRUE(LoggedContaining("saved \"Game_Quest_Progress_1\" is 99"));
    EXPECT_EQ(PlayerPrefsQuest::CurrentQuestIndex(), 2);
    EXPECT_TRUE(LoggedContaining("saved \"CurrentQuestIndex\" is -3"));
}

TEST_F(SaveQuestTest, a_counter_reaching_its_maximum_counts_one_quest_point_and_rewrites_every_state) {
    Open();
    kill("Rabbit");
    kill("Rabbit");
    // Each kill moves both rabbit quests: after two, quest 0 stands at 2 of 3 and quest 1 is full
    // at 2 of 2.
    EXPECT_EQ(prefInt("Game_Quest_Progress_0"), 2);
    EXPECT_EQ(game::PlayerPrefsKey::QuestPoint(), 1);  // "Kill 2 Rabbit" finished with the second kill
    EXPECT_EQ(prefInt("Game_Quest_1"), 2);
    EXPECT_EQ(prefInt("Game_Quest_0"), 1);
    EXPECT_EQ(prefInt("Game_Quest_4"), 0);  // never offered: waiting

    kill("Rabbit");
    // The third kill fills quest 0 and adds the second point; quest 1 is already finished and adds
    // none.
    EXPECT_EQ(game::PlayerPrefsKey::QuestPoint(), 2);
    EXPECT_EQ(prefInt("Game_Quest_0"), 2);
    EXPECT_EQ(prefInt("Game_Quest_Progress_0"), 3);
    kill("Rabbit");  // nothing rises any more
    EXPECT_EQ(game::PlayerPrefsKey::QuestPoint(), 2);

    // A message that moves no slot quest saves nothing.
    kill("Deer");
    // Asks for the key itself, because a stored 0 would also mean that something was saved.
    EXPECT_FALSE(rt().prefs().HasKey("Game_Quest_Progress_3"));
    EXPECT_EQ(prefInt("Game_Quest_Progress_2"), 0);
}

// Two slot quests moved by one kill: each is compared with what was saved before, so both show their
// card and the second one's completion is counted too.
TEST_F(SaveQuestTest, one_message_that_moves_two_slot_quests_counts_both) {
    Open();
    kill("Rabbit");
    // Sends the bare message and calls UpdateQuest by hand, because the list of quests that rose
    // is what the test wants to see.
    auto rose = [&] {
        send("Kill", "Rabbit");
        return saver->UpdateQuest();
    };
    const auto both = rose();
    ASSERT_EQ(both.size(), 2u);
    // The list is in slot order and holds quests that rose, finished or not: quest 0 is at 2 of 3,
    // quest 1 at 2 of 2.
    EXPECT_EQ(both[0]->id(), "Kill 3 Rabbit");
    EXPECT_EQ(both[1]->id(), "Kill 2 Rabbit");
    EXPECT_EQ(prefInt("Game_Quest_Progress_0"), 2);
    EXPECT_EQ(prefInt("Game_Quest_Progress_1"), 2);
}

TEST_F(SaveQuestTest, progress_is_stored_only_for_slots_saved_as_active) {
    Open();
    // Raises the live counters of quests 0 and 1 to 1 without storing them, so a progress key
    // found below could only come from SaveQuestProgress.
    send("Kill", "Rabbit");
    // Both quests go on running in the quest machine; only their saved codes change. The saver
    // goes by the saved code, so neither gets a progress key.
    rt().prefs().SetInt("Game_Quest_0", 0);
    rt().prefs().SetInt("Game_Quest_1", 2);
    saver->SaveQuestProgress();
    EXPECT_FALSE(rt().prefs().HasKey("Game_Quest_Progress_0"));
    EXPECT_FALSE(rt().prefs().HasKey("Game_Quest_Progress_1"));
    EXPECT_EQ(prefInt("Game_Quest_Progress_2"), 0);
}

TEST_F(SaveQuestTest, a_scene_trigger_sends_its_messages_and_then_saves_the_progress) {
    Open();
    auto& trigger = engine::SceneObject::Create("LakeTrigger");
    trigger.AddComponent<quest::QuestMessageEvents>().messages = {{"Reach", "Lake", {}}, {"Kill", "Rabbit", {}}};
    auto& send = trigger.AddComponent<game::QuestSendMessage>();
    // The trigger has messages 0 and 1, so 5 and -1 are out of range and send nothing.
    send.SendQuestMessage(5);
    send.SendQuestMessage(-1);
    EXPECT_EQ(counter(2)->currentValue(), 0);
    // Message 0 reaches the lake, which finishes quest 2 in one step and brings a point.
    send.SendQuestMessage(0);
    EXPECT_EQ(prefInt("Game_Quest_2"), 2);
    EXPECT_EQ(game::PlayerPrefsKey::QuestPoint(), 1);
    // Called without an index, it gets the rabbit kill sent as well. The count is read from the
    // prefs, which shows that the save came after the message.
    send.SendQuestMessage();
    EXPECT_EQ(prefInt("Game_Quest_Progress_0"), 1);
    send.SetID(4);
    EXPECT_TRUE(LoggedContaining("Current Action Id = 4"));
}

}  // namespace
