/*
 * Drives quests through their life by sending messages and letting time pass. The fixture loads
 * four quest definitions, and a giver offers them once its dialogue starts. Accepting a quest puts
 * its running instance in the player's journal and lets its counters hear messages; a full counter
 * makes it successful, while an expired time limit sends messages or fails it. QuestMachine finds
 * the instances by id, and MessageSystem links senders and listeners by message and parameter.
 * Tests that listen themselves remove their listeners before they return, because the callbacks
 * refer to local variables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "packages/quest/MessageSystem.h"
#include "packages/quest/Quest.h"
#include "packages/quest/QuestGiver.h"
#include "packages/quest/QuestJournal.h"
#include "packages/quest/QuestMachine.h"
#include "packages/quest/QuestMessageEvents.h"
#include "support/EngineFixture.h"

using namespace quest;

namespace {

// A giver over a small database: "Hunt" (3 kills of "Rabbit", a reward on success), "Timed" (10 s,
// a timeout message), "Race" (5 s, no timeout message) and "Once" (accepted at most once).
class QuestPackage : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        database = std::make_unique<QuestDatabase>();
        database->FromJson(nlohmann::json::parse(R"({ "quests": [
            { "id": "Hunt", "counters": [ { "id": 0, "max": 3, "triggers": [ { "message": "Kill", "parameter": "Rabbit" } ] } ],
              "onSuccess": [ { "message": "Reward", "parameter": "Exp", "value": 40 } ] },
            { "id": "Timed", "timeLimit": 10, "counters": [ { "id": 0, "max": 1 } ],
              "onTimeout": [ { "message": "Reset", "parameter": "MaxTime", "value": "Timed" } ] },
            { "id": "Race", "timeLimit": 5, "counters": [ { "id": 0, "max": 1 } ] },
            { "id": "Once", "maxTimes": 1, "counters": [ { "id": 0, "max": 2, "triggers": [ { "message": "Reach", "amount": 2 } ] } ] }
        ] })"));
        player = &engine::SceneObject::Create("Player");
        journal = &player->AddComponent<QuestJournal>();
        giver = &engine::SceneObject::Create("Giver").AddComponent<QuestGiver>();
        giver->database = database.get();
        // Starting the dialogue is what makes the quests available: tests look up instances and
        // accept quests right after this.
        giver->StartDialogue();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The giver holds a plain pointer to the database, so the database is released after the
        // fixture has torn down.
        database.reset();
    }
    void kill(const char* creature = "Rabbit") { MessageSystem::SendMessage(nullptr, nullptr, "Kill", creature); }
    std::unique_ptr<QuestDatabase> database;
    engine::SceneObject* player = nullptr;
    QuestJournal* journal = nullptr;
    QuestGiver* giver = nullptr;
};

TEST_F(QuestPackage, offered_quests_wait_until_accepted_and_then_count_their_messages) {
    Quest* hunt = QuestMachine::GetQuestInstance("Hunt");
    ASSERT_TRUE(hunt);
    EXPECT_EQ(QuestMachine::GetQuestState("Hunt"), QuestState::WaitingToStart);
    // An unknown id gives the same state as an offered quest, so the state alone cannot show that
    // a quest exists. GetQuestInstance can.
    EXPECT_EQ(QuestMachine::GetQuestState("Nobody offers this"), QuestState::WaitingToStart);
    kill();
    EXPECT_EQ(hunt->GetCounter(0)->currentValue(), 0);  // not accepted: it does not listen

    ASSERT_TRUE(giver->AcceptQuest("Hunt"));
    EXPECT_EQ(hunt->GetState(), QuestState::Active);
    ASSERT_EQ(journal->quests().size(), 1u);
    // The journal holds the very instance that was offered, not a copy.
    EXPECT_EQ(journal->quests()[0], hunt);
    // The trigger asks for "Rabbit", so this one does not count: three kills sent, 2 of 3 counted.
    kill("Deer");
    kill();
    kill();
    EXPECT_EQ(hunt->GetCounter(0)->currentValue(), 2);
    EXPECT_EQ(hunt->GetState(), QuestState::Active);
}

// The claim button and the saved state code read the quest's state as soon as the counter moves, so
// the state must already be final when the counter's listeners run.
TEST_F(QuestPackage, a_counter_reaching_its_maximum_marks_the_quest_successful_before_listeners_hear) {
    ASSERT_TRUE(giver->AcceptQuest("Hunt"));
    Quest* hunt = QuestMachine::GetQuestInstance("Hunt");
    std::vector<std::string> order;
    MessageSystem::AddListener(this, "Reward", "Exp", [&](const MessageArgs& m) {
        order.push_back("reward " + std::to_string(*m.FirstInt()));
    });
    // Writes down the quest's state as a listener sees it, together with the counter's value.
    hunt->GetCounter(0)->changed.AddListener([&](int value) {
        order.push_back(std::to_string(value) + (hunt->GetState() == QuestState::Successful ? " done" : " running"));
    });
    kill();
    kill();
    kill();
    kill();  // a finished quest listens no more
    // The third kill runs in a fixed order: the state becomes successful, the success message goes
    // out, then the counter's listeners hear 3. The fourth kill adds no entry.
    EXPECT_EQ(order, (std::vector<std::string>{"1 running", "2 running", "reward 40", "3 done"}));
    MessageSystem::RemoveAllListeners(this);
}

TEST_F(QuestPackage, messages_reach_the_listeners_of_their_pair_with_a_typed_first_value) {
    struct Heard {
        std::string who;
        std::string parameter;
        bool isInt;
        bool isText;
    };
    std::vector<Heard> heard;
    auto record = [&](const char* who) {
        // The name is captured by value because it is a parameter of the outer lambda, which has
        // returned by the time a message arrives. The list outlives the listeners, so a reference
        // is enough.
        return [&heard, who](const MessageArgs& m) { heard.push_back({who, m.parameter, m.FirstInt() != nullptr, m.FirstText() != nullptr}); };
    };
    // Just two distinct addresses that identify the listeners; their values are not read.
    int a = 0, b = 0;
    MessageSystem::AddListener(&a, "Reward", "Coin", record("coin"));
    // An empty parameter hears the message whatever its parameter is.
    MessageSystem::AddListener(&b, "Reward", "", record("any"));
    MessageSystem::SendMessage(nullptr, nullptr, "Reward", "Coin", {45});
    MessageSystem::SendMessage(nullptr, nullptr, "Reward", "Exp", {std::string("x")});
    MessageSystem::SendMessage(nullptr, nullptr, "Spawn", "Coin");
    // Reward with Coin reaches both listeners, Reward with Exp just the second, and Spawn neither,
    // although its parameter is also Coin. That makes three.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].who, "coin");
    EXPECT_TRUE(heard[0].isInt);
    EXPECT_EQ(heard[1].who, "any");
    EXPECT_EQ(heard[2].who, "any");
    EXPECT_EQ(heard[2].parameter, "Exp");
    EXPECT_TRUE(heard[2].isText);
    EXPECT_FALSE(heard[2].isInt);

    // A listener removed by an earlier one during a delivery hears nothing more.
    heard.clear();
    MessageSystem::RemoveAllListeners(&a);
    MessageSystem::RemoveAllListeners(&b);
    MessageSystem::AddListener(&a, "Ping", "", [&](const MessageArgs&) {
        heard.push_back({"first", "", false, false});
        // Removes the second listener while the message that would reach it next is still being
        // delivered.
        MessageSystem::RemoveAllListeners(&b);
    });
    MessageSystem::AddListener(&b, "Ping", "", record("second"));
    MessageSystem::SendMessage(nullptr, nullptr, "Ping", "");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(MessageSystem::ListenerCount(&b), 0);
    MessageSystem::RemoveAllListeners(&a);
}

TEST_F(QuestPackage, a_message_events_component_sends_its_list_or_one_entry_from_its_object) {
    auto& obj = engine::SceneObject::Create("Trigger");
    auto& events = obj.AddComponent<QuestMessageEvents>();
    events.messages = {{"Reach", "Lake", {}}, {"Reward", "Coin", 5}};
    std::vector<std::string> heard;
    MessageSystem::AddListener(this, "Reach", "", [&](const MessageArgs& m) {
        // Marks the entry when the sender is the object that carries the component.
        heard.push_back(m.parameter + (m.sender.get() == &obj ? " from trigger" : ""));
    });
    MessageSystem::AddListener(this, "Reward", "", [&](const MessageArgs& m) { heard.push_back(std::to_string(*m.FirstInt())); });
    events.SendMessages();
    EXPECT_TRUE(events.SendMessage(1));
    // Two messages have the indexes 0 and 1, so 2 is the first one past the end; it and the
    // negative index send nothing.
    EXPECT_FALSE(events.SendMessage(2));
    EXPECT_FALSE(events.SendMessage(-1));
    // The first two entries come from sending the whole list, the last 5 from sending index 1
    // alone.
    EXPECT_EQ(heard, (std::vector<std::string>{"Lake from trigger", "5", "5"}));
    MessageSystem::RemoveAllListeners(this);
}

TEST_F(QuestPackage, a_quest_may_be_accepted_only_as_often_as_its_limit_and_starts_over_each_time) {
    ASSERT_TRUE(giver->AcceptQuest("Once"));
    // One message is enough: the trigger adds 2 at a time and the maximum is 2. It names no
    // parameter, so "Anywhere" matches.
    MessageSystem::SendMessage(nullptr, nullptr, "Reach", "Anywhere");
    EXPECT_EQ(QuestMachine::GetQuestState("Once"), QuestState::Successful);
    EXPECT_FALSE(giver->AcceptQuest("Once"));
    EXPECT_TRUE(LoggedContaining("was accepted as often as it may be"));
    // The refused attempt must not reset the finished quest.
    EXPECT_EQ(QuestMachine::GetQuestState("Once"), QuestState::Successful);

    ASSERT_TRUE(giver->AcceptQuest("Hunt"));
    kill();
    // Accepting a running quest again restarts it: the counter falls from 1 to 0.
    ASSERT_TRUE(giver->AcceptQuest("Hunt"));
    EXPECT_EQ(QuestMachine::GetQuestInstance("Hunt")->GetCounter(0)->currentValue(), 0);
    // "Once" and "Hunt": the second acceptance of "Hunt" did not add another entry.
    EXPECT_EQ(journal->count(), 2);
    EXPECT_FALSE(giver->AcceptQuest("Missing"));
}

TEST_F(QuestPackage, time_limits_send_the_timeout_messages_once_or_fail_the_quest) {
    int timeouts = 0;
    MessageSystem::AddListener(this, "Reset", "MaxTime", [&](const MessageArgs& m) {
        ++timeouts;
        EXPECT_EQ(*m.FirstText(), "Timed");
    });
    ASSERT_TRUE(giver->AcceptQuest("Timed"));
    ASSERT_TRUE(giver->AcceptQuest("Race"));
    // Both limits start together, so the clock reads 4.9, 5.1, 9.9, 10.2 and 15.2 s after the five
    // advances. Race fails between the first two and Timed sends its message between the third and
    // fourth.
    Advance(4.9f);
    EXPECT_EQ(QuestMachine::GetQuestState("Race"), QuestState::Active);
    Advance(0.2f);
    EXPECT_EQ(QuestMachine::GetQuestState("Race"), QuestState::Failed);
    Advance(4.8f);
    EXPECT_EQ(timeouts, 0);
    Advance(0.3f);
    EXPECT_EQ(timeouts, 1);
    Advance(5);
    // Another 5 s after the limit brings no second message.
    EXPECT_EQ(timeouts, 1);
    MessageSystem::RemoveAllListeners(this);
}

TEST_F(QuestPackage, deleting_a_quest_unregisters_it_and_the_journal_forgets_it) {
    ASSERT_TRUE(giver->AcceptQuest("Hunt"));
    Quest* hunt = QuestMachine::GetQuestInstance("Hunt");
    // The local pointer must not be used after this call; later lines look the quest up by id.
    giver->DeleteQuest(*hunt);
    EXPECT_FALSE(QuestMachine::GetQuestInstance("Hunt"));
    EXPECT_EQ(journal->count(), 0);
    kill();  // no listener of the deleted quest is left behind
    ASSERT_TRUE(giver->AcceptQuest("Hunt"));
    EXPECT_EQ(QuestMachine::GetQuestState("Hunt"), QuestState::Active);
    // The asset is the definition kept in the database, which deleting an instance leaves in place
    // for the next acceptance.
    EXPECT_EQ(QuestMachine::GetQuestAsset("Hunt"), database->Find("Hunt"));
}

// Needs no fixture: parsing a database touches no scene and no listener.
TEST(QuestDatabaseFields, bad_quest_fields_are_refused_naming_the_key) {
    struct Case {
        const char* json;
        const char* key;
    };
    // Each entry has one fault and the key that must be named for it. The second has valid ids
    // that clash, which is reported under "id" like a missing one.
    const Case cases[] = {
        {R"({ "quests": [ { "title": "no id" } ] })", "id"},
        {R"({ "quests": [ { "id": "A" }, { "id": "A" } ] })", "id"},
        {R"({ "quests": [ { "id": "A", "counters": [ { "max": 0 } ] } ] })", "max"},
        {R"({ "quests": [ { "id": "A", "timeLimit": -1 } ] })", "timeLimit"},
        {R"({ "quests": [ { "id": "A", "onActive": [ { "message": "Spawn", "value": [1] } ] } ] })", "value"},
        {R"({ "quests": [ { "id": "A", "offer": [ { "kind": "Picture" } ] } ] })", "kind"},
    };
    for (const Case& c : cases) {
        // A fresh database for each case, since several use the id "A" and would otherwise clash
        // with one another.
        QuestDatabase db;
        try {
            db.FromJson(nlohmann::json::parse(c.json));
            // Reached just when nothing was thrown, which means the bad field was accepted.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const engine::JsonFieldError& e) {
            EXPECT_EQ(e.key(), c.key) << c.json;
        }
    }
}

}  // namespace
