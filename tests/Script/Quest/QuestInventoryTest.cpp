/*
 * Sends quest messages and checks what QuestInventory does with them: paying coins, limiting a
 * timed-out quest and placing objects. The message and its parameter together choose the action,
 * and the values that follow carry the amount, quest id or template path. Results are read from
 * the saved coins, the quest database, the scene and the log, and coin rewards also from the
 * analytics events collected in sent.
 */
#include <gtest/gtest.h>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Quest/QuestWorld.h"
#include "Script/Skill/Player.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/analytics/Sdk.h"

using quest::MessageSystem;
using quest::QuestState;

namespace {

// Carries no behaviour; it lets a test find placed objects by type, whatever they are named.
struct PlacedMarker : engine::Behaviour {};

class QuestRewards : public quest_test::QuestWorld {
protected:
    void SetUp() override {
        QuestWorld::SetUp();
        // Analytics has to run before the rewards do, so that their events reach sent. The list is
        // then cleared, so the counts in the tests leave out what start-up itself sent.
        StartAnalytics();
        Open();
        sent.clear();
    }
    void message(const char* m, const char* p, std::vector<quest::MessageValue> values) {
        MessageSystem::SendMessage(nullptr, nullptr, m, p, std::move(values));
    }
};

TEST_F(QuestRewards, a_coin_reward_pays_half_as_much_again_rounded_to_even_with_a_resource_event) {
    struct Case {
        quest::MessageValue value;
        int paid;
    };
    // 45 gives 67.5 and pays 68, 25 gives 37.5 and pays 38, but 7 gives 10.5 and pays 10, because
    // a half goes to the even neighbour. A number given as text pays nothing.
    const Case cases[] = {{45, 68}, {25, 38}, {7, 10}, {0, 0}, {std::string("45"), 0}, {std::monostate{}, 0}};
    for (const Case& c : cases) {
        const int before = game::PlayerPrefsKey::GetGameCoins();
        sent.clear();
        std::vector<quest::MessageValue> values;
        // The monostate row stands for a message sent with no value at all, so nothing is pushed
        // for it.
        if (!std::holds_alternative<std::monostate>(c.value)) values.push_back(c.value);
        message("Reward", "Coin", values);
        EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins() - before, c.paid);
        // One event is sent per reward message, even when it pays 0.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value("amount", -1.0), c.paid);
        EXPECT_EQ(sent[0].value("itemId", std::string()), "QuestReward");
    }
}

TEST_F(QuestRewards, other_pairs_do_nothing_and_a_disabled_listener_hears_nothing) {
    const int before = game::PlayerPrefsKey::GetGameCoins();
    message("Reward", "Gem", {45});
    message("Bonus", "Coin", {45});
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), before);
    rewards->setEnabled(false);
    message("Reward", "Coin", {45});
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), before);
    rewards->setEnabled(true);
    // 2 pays 3, which also shows that enabling the component again restores its listening.
    message("Reward", "Coin", {2});
    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), before + 3);
    EXPECT_EQ(rewards->RecordData(), "null");
}

// Without the player's animal (a reward in a scene that has none) the experience part is skipped.
TEST_F(QuestRewards, an_experience_reward_without_the_players_animal_is_skipped_with_a_warning) {
    message("Reward", "Exp", {40});
    EXPECT_TRUE(LoggedContaining("QuestInventory: no player's animal for the experience reward"));
}

TEST_F(QuestRewards, a_timed_out_quest_is_abandoned_and_may_be_taken_only_once_more) {
    ASSERT_TRUE(giver->AcceptQuest("Kill 1 Wolf"));
    // The quest's limit is 10 seconds, so it is still active at 9.8 and has run out at 10.2.
    Advance(9.8f);
    EXPECT_EQ(quest::QuestMachine::GetQuestState("Kill 1 Wolf"), QuestState::Active);
    Advance(0.4f);
    EXPECT_EQ(quest::QuestMachine::GetQuestState("Kill 1 Wolf"), QuestState::Abandoned);
    // The quest's own timeout action sends Reset with MaxTime and its id, and the handler for that
    // sets maxTimes to 1. The next AcceptQuest is then refused.
    EXPECT_EQ(database->Find("Kill 1 Wolf")->maxTimes, 1);
    EXPECT_FALSE(giver->AcceptQuest("Kill 1 Wolf"));

    // An unknown id and a value that is not text are both ignored, and another quest's limit stays
    // at 0.
    message("Reset", "MaxTime", {std::string("No such quest")});
    message("Reset", "MaxTime", {3});
    EXPECT_EQ(database->Find("Kill 3 Rabbit")->maxTimes, 0);
}

TEST_F(QuestRewards, a_placed_object_lands_ahead_of_the_player_above_the_ground_or_at_that_point) {
    engine::Templates::Register("Quest/TestMarker", [](engine::SceneObject& root) { root.AddComponent<PlacedMarker>(); });
    auto& player = engine::SceneObject::Create("PlayerAnimal");
    player.transform().setPosition({100, 5, 100});
    game::Player::player = player;
    auto& ground = engine::SceneObject::Create("Ground");
    ground.setLayer(engine::LayerMask::NameToLayer("WalkLayer"));
    auto& box = ground.AddComponent<engine::BoxCollider>();
    // Centred at y -1 with a height of 2, the box has its top at y 0, and it covers z 108 to 112,
    // around the point 10 ahead of the player at z 100.
    box.setCenter({100, -1, 110});
    box.setSize({4, 2, 4});
    Step();

    auto placed = []() -> engine::SceneObject* {
        auto all = engine::FindObjectsOfType<PlacedMarker>();
        return all.empty() ? nullptr : &all.back()->sceneObject();
    };
    // The part from "_" on is split off, so the template looked up is "Quest/TestMarker". The
    // object ends up 2 above the ground's top.
    message("Spawn", "Items", {std::string("Quest/TestMarker_2")});
    ASSERT_TRUE(placed());
    EXPECT_NEAR(placed()->transform().position().y, 2, 1e-3);
    EXPECT_NEAR(placed()->transform().position().z, 110, 1e-3);

    // The first marker goes so that placed() can only find the next one. With no ground below the
    // point, the object takes the player's own height, 5.
    engine::DestroyImmediate(*placed());
    engine::DestroyImmediate(ground);
    Step();
    message("Spawn", "Items", {std::string("Quest/TestMarker")});
    ASSERT_TRUE(placed());
    EXPECT_NEAR(placed()->transform().position().y, 5, 1e-3);
    EXPECT_NEAR(placed()->transform().position().z, 110, 1e-3);

    message("Spawn", "Items", {std::string("Quest/Nothing_1")});
    EXPECT_TRUE(LoggedContaining("no object template at \"Quest/Nothing\""));
    // Unlike Items, which also accepts a bare path, Enemy needs the count and logs the text it was
    // given.
    message("Spawn", "Enemy", {std::string("Rabbit")});
    EXPECT_TRUE(LoggedContaining("needs a name, \"_\" and a count, not \"Rabbit\""));
    message("MissionUI", "MissionUI", {std::string("Find the den")});
    EXPECT_TRUE(LoggedContaining("-----------Quest------MissionUI------------"));
    EXPECT_TRUE(LoggedContaining("data1 = Find the den"));
    // The player reference is static, so it is cleared for later tests; the experience reward test
    // depends on there being none.
    game::Player::player.reset();
}

}  // namespace
