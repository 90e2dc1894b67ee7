#pragma once
// A scene with the game's quest layer over a small database of its own: the giver, the saver and the
// rewards, as the game scene sets them up, without the game's content.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsQuest.h"
#include "Script/Quest/QuestInventory.h"
#include "Script/Quest/SaveQuest.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/util/PreferenceStore.h"
#include "packages/analytics/Sdk.h"
#include "packages/quest/MessageSystem.h"
#include "packages/quest/QuestGiver.h"
#include "packages/quest/QuestMachine.h"
#include "support/EngineFixture.h"

namespace quest_test {

// 0 "Kill 3 Rabbit" (two icons: 100 and 5 coins; 40 experience on success), 1 "Kill 2 Rabbit",
// 2 "Reach the lake", 3 "Unlock New Scene", 4 "Kill 1 Wolf" (10 s, then abandoned; may not be
// abandoned by the player), 5 "Kill 1 Bear" (remembers being abandoned).
inline const char* kDatabase = R"({ "quests": [
  { "id": "Kill 3 Rabbit", "name": "Quest_Rabbits", "offer": [ { "kind": "Heading", "text": "Hunt" },
      { "kind": "Icon", "text": "Kill 3 Rabbit", "count": 100 }, { "kind": "Icon", "text": "Kill 3 Rabbit", "count": 5 } ],
    "counters": [ { "id": 0, "max": 3, "triggers": [ { "message": "Kill", "parameter": "Rabbit" } ] } ],
    "onSuccess": [ { "message": "Reward", "parameter": "Exp", "value": 40 } ] },
  { "id": "Kill 2 Rabbit", "offer": [ { "kind": "Icon", "text": "Kill 2 Rabbit", "count": 1 } ],
    "counters": [ { "id": 0, "max": 2, "triggers": [ { "message": "Kill", "parameter": "Rabbit" } ] } ] },
  { "id": "Reach the lake", "offer": [ { "kind": "Icon", "text": "Reach the lake", "count": 80 } ],
    "counters": [ { "id": 0, "max": 1, "triggers": [ { "message": "Reach", "parameter": "Lake" } ] } ] },
  { "id": "Unlock New Scene", "offer": [ { "kind": "Icon", "text": "Unlock New Scene", "count": 200 } ],
    "counters": [ { "id": 0, "max": 1, "triggers": [ { "message": "Unlock", "parameter": "Scene" } ] } ] },
  { "id": "Kill 1 Wolf", "timeLimit": 10, "isAbandonable": false,
    "offer": [ { "kind": "Icon", "text": "Kill 1 Wolf", "count": 150 } ],
    "counters": [ { "id": 0, "max": 1, "triggers": [ { "message": "Kill", "parameter": "Wolf" } ] } ],
    "onTimeout": [ { "message": "Reset", "parameter": "MaxTime", "value": "Kill 1 Wolf" } ] },
  { "id": "Kill 1 Bear", "rememberIfAbandoned": true, "offer": [ { "kind": "Icon", "text": "Kill 1 Bear", "count": 300 } ],
    "counters": [ { "id": 0, "max": 1, "triggers": [ { "message": "Kill", "parameter": "Bear" } ] } ] }
] })";

class QuestWorld : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        game::PlayerPrefsQuest::currentQuestListIndex = {0, 1, 2};
        database = std::make_unique<quest::QuestDatabase>();
        database->FromJson(nlohmann::json::parse(kDatabase));
    }
    void TearDown() override {
        EngineFixture::TearDown();
        database.reset();
    }
    // Builds the quest objects; the next frame's start restores the slots.
    void Open() {
        auto& system = engine::SceneObject::Create("QuestSystem");
        giver = &system.AddComponent<quest::QuestGiver>();
        giver->database = database.get();
        saver = &system.AddComponent<game::SaveQuest>();
        saver->database = database.get();
        saver->GiverSet = giver;
        rewards = &system.AddComponent<game::QuestInventory>();
        Step();
    }
    // The analytics service, started, with every event it sends kept in `sent`.
    void StartAnalytics() {
        analytics::Sdk::Events().AddListener([this](const analytics::EventRecord& r) { sent.push_back(r.fields); });
        analytics::Sdk::SetInitSucceeds(true);
        engine::SceneObject::Create("AnalyticsManager").AddComponent<game::AnalyticsManager>();
        Step(2);
    }
    // A program restart with the same saves.
    void Reopen() {
        rt().prefs().Save();
        Restart();
        database->FromJson(nlohmann::json::parse(kDatabase));
        Open();
    }
    void send(const char* message, const char* parameter) {
        quest::MessageSystem::SendMessage(nullptr, nullptr, message, parameter);
    }
    // A kill as the creature's death reports it: the message, then the saver.
    void kill(const char* creature) {
        send("Kill", creature);
        saver->ShowMissionEffect();
    }
    int prefInt(const std::string& key, int fallback = -100) { return rt().prefs().GetInt(key, fallback); }
    quest::QuestCounter* counter(int questIndex) {
        quest::Quest* q = saver->GetQuestWithIndex(questIndex);
        return q ? q->GetCounter(0) : nullptr;
    }

    std::unique_ptr<quest::QuestDatabase> database;
    quest::QuestGiver* giver = nullptr;
    game::SaveQuest* saver = nullptr;
    game::QuestInventory* rewards = nullptr;
    std::vector<nlohmann::json> sent;  // analytics events, once StartAnalytics ran
};

}  // namespace quest_test
