#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Script/AI/AnimalStats.h"
#include "Script/AI/SpawnManager.h"
#include "Script/Items/ItemDropSystem.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/PlayerPrefsQuest.h"
#include "Script/Quest/SaveQuest.h"
#include "Script/Quest/UIQuestList.h"
#include "Script/Skill/Player.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"
#include "engine/util/PreferenceStore.h"
#include "packages/animal/AIBrain.h"
#include "packages/animal/AIControl.h"
#include "packages/animal/Animal.h"
#include "packages/pool/SpawnPool.h"
#include "packages/quest/QuestJournal.h"
#include "packages/quest/MessageSystem.h"
#include "packages/quest/QuestMachine.h"

using game::PlayerPrefsKey;
using game::SpawnManager;
using quest::QuestState;

namespace {

class QuestFlow : public e2e::GameFlow {
protected:
    game::EnemyState& type(const std::string& name) {
        for (auto& s : SpawnManager::Instance->Enemys)
            if (s.EnemyName == name) return s;
        throw std::runtime_error("no type " + name);
    }
    std::vector<game::AnimalStats*> alive(const std::string& name) {
        std::vector<game::AnimalStats*> out;
        for (auto* s : engine::FindObjectsOfType<game::AnimalStats>())
            if (s->CreatureName == name && !s->isPlayer && !s->IsDead) out.push_back(s);
        return out;
    }
    void walkIntoTheRabbitZone() {
        auto run = engine::InputScript::Run(engine::InputScript::Parse("move 0 1 10").steps);
        ASSERT_TRUE(Play([&] { return type("Rabbit").IsPoolCreated; }, 60 * 12));
        run->Stop();
        ASSERT_TRUE(Play([&] { return alive("Rabbit").size() == 4; }, 60 * 4));
    }
    // A rabbit dies the way the attack trigger kills it, through its statistics.
    void killARabbit() {
        auto rabbits = alive("Rabbit");
        ASSERT_FALSE(rabbits.empty());
        rabbits.front()->Damage(rabbits.front()->HealthMax + 1);
        Play([] { return false; }, 2);
    }
    // Runs an input script to its end.
    void tap(const std::string& script) {
        auto parsed = engine::InputScript::Parse(script);
        ASSERT_TRUE(parsed.ok()) << parsed.error->message();
        auto run = engine::InputScript::Run(parsed.steps);
        ASSERT_TRUE(Play([&] { return run->finished(); }, 60 * 10));
        Play([] { return false; }, 2);
    }
    int pref(const std::string& key) { return rt().prefs().GetInt(key, -100); }
    std::string slotButton(int slot, const char* button) {
        return "CanvasMain/QuestPanel/Slot" + std::to_string(slot) + "/" + button;
    }
    bool shown(int slot, const char* button) {
        auto* obj = engine::FindObject(slotButton(slot, button));
        return obj && obj->activeInHierarchy();
    }
};

// From offer to claim through the panel. The first run takes up the first three quests: "Kill 2
// Rabbit", "Kill 1 Rabbit" (30 s to do it) and "Reach the lake". The timed one runs out and fails;
// two rabbit kills finish the first (a quest point, its 40 x 1.5 experience). The panel then offers
// the failed one again: the input script accepts it, one more kill finishes it, and the script
// claims both. Each claim pays its coins and moves the next quest of the database in: "Kill 2 Deer",
// which asks the spawner for deer, and "Kill 1 Wolf".
TEST_F(QuestFlow, a_quest_goes_from_offer_to_claim_through_the_panel) {
    PlayIntoGame();
    ASSERT_TRUE(game::SaveQuest::Instance);
    EXPECT_EQ(pref("Game_Quest_0"), 1);
    EXPECT_EQ(pref("Game_Quest_1"), 1);
    ASSERT_TRUE(Play([] { return quest::QuestMachine::GetQuestState("Kill 1 Rabbit") == QuestState::Failed; }, 60 * 35));

    walkIntoTheRabbitZone();
    const float expBefore = game::Player::Instance->CurrentExp;
    killARabbit();
    EXPECT_EQ(pref("Game_Quest_Progress_0"), 1);
    killARabbit();
    EXPECT_EQ(pref("Game_Quest_Progress_0"), 2);
    EXPECT_EQ(PlayerPrefsKey::QuestPoint(), 1);
    EXPECT_EQ(pref("Game_Quest_0"), 2);
    EXPECT_EQ(pref("Game_Quest_1"), 0);  // failed: back to waiting
    EXPECT_EQ(pref("Game_Quest_2"), 1);
    EXPECT_FLOAT_EQ(game::Player::Instance->CurrentExp, expBefore + 2 * 45 + 60);

    tap("tap MissionButton\nwait 0.2");
    ASSERT_TRUE(shown(0, "Claim"));
    ASSERT_TRUE(shown(1, "Accept"));
    EXPECT_TRUE(shown(2, "Skip"));
    EXPECT_EQ(engine::FindObject("CanvasMain/QuestPanel/Slot0/Caption")->GetComponent<engine::Text>()->text, "Kill 2 Rabbit");
    EXPECT_EQ(engine::FindObject("CanvasMain/QuestPanel/Slot2/Caption")->GetComponent<engine::Text>()->text, "Reach the lake");
    tap("tap " + slotButton(1, "Accept") + "\nwait 0.2\ntap CanvasMain/QuestPanel/Close\nwait 0.2");
    EXPECT_EQ(pref("Game_Quest_1"), 1);
    EXPECT_EQ(quest::QuestMachine::GetQuestState("Kill 1 Rabbit"), QuestState::Active);

    killARabbit();
    EXPECT_EQ(pref("Game_Quest_1"), 2);
    EXPECT_EQ(PlayerPrefsKey::QuestPoint(), 2);

    const int coins = PlayerPrefsKey::GetGameCoins();
    tap("tap MissionButton\nwait 0.2\ntap " + slotButton(1, "Claim") + "\nwait 0.2\ntap " + slotButton(0, "Claim") + "\nwait 0.2");
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins() - coins, 75 + 150);
    EXPECT_EQ(PlayerPrefsKey::QuestPoint(), 0);
    EXPECT_EQ(rt().prefs().GetString("Game_Quest_Active"), "4;3;2");
    EXPECT_EQ(pref("CurrentQuestIndex"), 4);
    EXPECT_EQ(pref("Game_Quest_3"), 1);
    EXPECT_EQ(pref("Game_Quest_4"), 1);
    EXPECT_EQ(PlayerPrefsKey::QuestNew(), 2);
    EXPECT_TRUE(shown(1, "Skip"));
    EXPECT_FALSE(shown(0, "Skip"));  // "Kill 1 Wolf" may not be abandoned
    EXPECT_TRUE(engine::FindObject("CanvasMain/QuestPanel/Slot0/Ongoing"));
    // The deer quest asked for 8 deer, half a second apart.
    EXPECT_TRUE(Play([&] { return type("Deer").CurrentNumber >= 8; }, 60 * 10));
}

// An experience reward pays half as much again, shows it, and rolls the quest-reward table (which
// always yields) at the player's animal: once per message.
TEST_F(QuestFlow, an_experience_reward_pays_and_drops_a_quest_reward_at_the_players_animal) {
    PlayIntoGame();
    ASSERT_TRUE(game::ItemDropSystem::Instance);
    std::vector<engine::Vector3> drops;
    const int token = game::ItemDropSystem::OnItemDropped.AddListener(
        [&](const game::GameItem&, engine::Vector3 at) { drops.push_back(at); });
    const float exp = game::Player::Instance->CurrentExp;
    quest::MessageSystem::SendMessage(nullptr, nullptr, "Reward", "Exp", {40});
    game::ItemDropSystem::OnItemDropped.RemoveListener(token);
    EXPECT_FLOAT_EQ(game::Player::Instance->CurrentExp, exp + 60);
    ASSERT_EQ(drops.size(), 1u);
    const engine::Vector3 here = game::Player::player->transform().position();
    EXPECT_FLOAT_EQ(drops[0].x, here.x);
    EXPECT_FLOAT_EQ(drops[0].z, here.z);
}

// The lake's quest trigger: the player's animal walking in finishes "Reach the lake", whose success
// pays 45 x 1.5 coins.
TEST_F(QuestFlow, reaching_the_lake_finishes_its_quest_and_pays_its_coins) {
    PlayIntoGame();
    auto* lake = engine::FindObject("LakeQuestTrigger");
    ASSERT_TRUE(lake);
    const int coins = PlayerPrefsKey::GetGameCoins();
    auto* controller = game::Player::player->GetComponent<animal::Animal>();
    controller->Teleport(lake->transform().position() + engine::Vector3{-140, 0, 0});
    ASSERT_TRUE(Play([&] { return pref("Game_Quest_2") == 2; }, 60 * 3));
    EXPECT_EQ(PlayerPrefsKey::GetGameCoins() - coins, 68);
    EXPECT_EQ(PlayerPrefsKey::QuestPoint(), 1);
}

// A pooled creature that is eaten counts for an eating quest and goes back to the pool; the player's
// animal re-created keeps its journal.
TEST_F(QuestFlow, eating_counts_for_its_quest_and_a_re_created_animal_keeps_its_journal) {
    rt().prefs().SetString("Game_Quest_Active", "6;1;2");
    PlayIntoGame();
    ASSERT_EQ(quest::QuestMachine::GetQuestState("Eat 2 Rabbit"), QuestState::Active);
    walkIntoTheRabbitZone();
    auto rabbits = alive("Rabbit");
    game::AnimalStats* eater = rabbits[0];
    engine::Ref<engine::SceneObject> eaten(rabbits[1]->sceneObject());
    eater->aiBrain->setEnabled(false);
    eater->aiControl->SetTarget(eaten.get(), false);
    const int despawned = SpawnManager::Instance->EffectPool->CountDespawned("Rabbit");
    eater->AIEat();
    EXPECT_EQ(pref("Game_Quest_Progress_6"), 1);
    EXPECT_FALSE(eater->aiControl->Target());
    Play([] { return false; }, 70);
    ASSERT_TRUE(eaten) << "destroyed instead of returned to the pool";
    EXPECT_FALSE(eaten->activeSelf());
    EXPECT_EQ(SpawnManager::Instance->EffectPool->CountDespawned("Rabbit"), despawned + 1);
    EXPECT_EQ(type("Rabbit").CurrentNumber, 3);

    auto* journal = game::Player::player->GetComponent<quest::QuestJournal>();
    ASSERT_EQ(journal->count(), 3);
    game::Player::Instance->ReloadPlayer();
    Play([] { return false; }, 2);
    auto* again = game::Player::player->GetComponent<quest::QuestJournal>();
    ASSERT_NE(again, journal);
    EXPECT_EQ(again->count(), 3);
    EXPECT_TRUE(LoggedContaining("==========quests = 3        quests1 = 3"));
}

}  // namespace

namespace {

// The menu's own quests: three upgrades on the attribute page and a bought map reach their quests,
// played from the checkout's script.
TEST_F(QuestFlow, the_menu_script_finishes_the_upgrade_and_the_new_map_quests) {
    rt().prefs().SetString("Game_Quest_Active", "8;10;2");
    PlayerPrefsKey::AddGameCoins(1000 - PlayerPrefsKey::GetGameCoins());
    rt().scenes().Load("StartScene");
    Step(2);
    EXPECT_EQ(quest::QuestMachine::GetQuestState("Upgrade attributes 3"), QuestState::Active);
    EXPECT_EQ(quest::QuestMachine::GetQuestState("Unlock New Scene"), QuestState::Active);
    std::ifstream file(std::filesystem::path(ANIMALGAME_CONTENT_DIR).parent_path() / "scripts" / "menu-quests.script");
    ASSERT_TRUE(file);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    tap(text);
    Play([] { return false; }, 5);
    EXPECT_EQ(rt().prefs().GetInt("Map_2", 0), 1);
    EXPECT_EQ(rt().prefs().GetInt("Game_Quest_Progress_8", -1), 3);
    EXPECT_EQ(rt().prefs().GetInt("Game_Quest_8", -1), 2);
    EXPECT_EQ(rt().prefs().GetInt("Game_Quest_Progress_10", -1), 1);
    EXPECT_EQ(rt().prefs().GetInt("Game_Quest_10", -1), 2);
    EXPECT_EQ(PlayerPrefsKey::QuestPoint(), 2);
}

}  // namespace
