#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "Script/AI/AnimalStats.h"
#include "Script/AI/SpawnManager.h"
#include "Script/Items/ItemDropSystem.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/util/NumberText.h"
#include "engine/util/PreferenceStore.h"
#include "packages/animal/AIBrain.h"
#include "packages/animal/AIControl.h"
#include "packages/animal/Animal.h"
#include "packages/pool/SpawnPool.h"

using game::SpawnManager;

namespace {

class SpawnAndKill : public e2e::GameFlow {
protected:
    game::EnemyState& type(const std::string& name) {
        for (auto& s : SpawnManager::Instance->Enemys)
            if (s.EnemyName == name) return s;
        throw std::runtime_error("no type " + name);
    }
    std::vector<game::AnimalStats*> live(const std::string& name) {
        std::vector<game::AnimalStats*> out;
        for (auto* s : engine::FindObjectsOfType<game::AnimalStats>())
            if (s->CreatureName == name && !s->isPlayer) out.push_back(s);
        return out;
    }
    void walkIntoTheRabbitZone() {
        auto run = engine::InputScript::Run(engine::InputScript::Parse("move 0 1 10").steps);
        ASSERT_TRUE(Play([&] { return type("Rabbit").IsPoolCreated; }, 60 * 12));
        run->Stop();
    }
};

// The rabbits' zone lies a few steps ahead of the start. Walking the animal forward (the input
// script's axes) takes it into the zone, which switches itself off and fills the rabbits to their
// minimum of 4 around the animal, half a second apart; no other type fills. Once a rabbit is taken
// back by the pool, the next 15 s pass of the spawner tops the type up again.
TEST_F(SpawnAndKill, entering_a_zone_fills_its_type_and_the_15_s_pass_tops_it_up) {
    PlayIntoGame();
    ASSERT_TRUE(SpawnManager::Instance);
    for (auto& s : SpawnManager::Instance->Enemys) EXPECT_EQ(s.CurrentNumber, 0) << s.EnemyName;
    walkIntoTheRabbitZone();
    double entered = now();
    EXPECT_FALSE(engine::FindObject("SpawnZones/RabbitZone"));  // switched off: found only when active

    ASSERT_TRUE(Play([&] { return type("Rabbit").CurrentNumber == 4; }, 60 * 4));
    EXPECT_NEAR(now() - entered, 2.0, 0.1);
    EXPECT_EQ(live("Rabbit").size(), 4u);
    for (const char* other : {"Deer", "Wolf", "Boar", "Bear"}) EXPECT_EQ(type(other).CurrentNumber, 0) << other;
    engine::Vector3 p = game::Player::player->transform().position();
    // Placed within 2 of the animal; both have moved a little since (how far depends on the random
    // draws of everything else in the scene, the birds' included).
    for (auto* r : live("Rabbit")) {
        engine::Vector3 q = r->transform().position();
        EXPECT_LE(std::fabs(q.x - p.x), 3.0f);
        EXPECT_LE(std::fabs(q.z - p.z), 3.0f);
    }

    auto* gone = live("Rabbit").front();
    SpawnManager::Instance->DespawnCall(&gone->transform());
    EXPECT_EQ(type("Rabbit").CurrentNumber, 3);
    EXPECT_EQ(SpawnManager::Instance->EffectPool->CountDespawned("Rabbit"), 1);
    ASSERT_TRUE(Play([&] { return type("Rabbit").CurrentNumber == 4; }, 60 * 16));
    EXPECT_EQ(SpawnManager::Instance->EffectPool->CountDespawned("Rabbit"), 0);  // the same copy came back
}

// The road of one kill. With the rabbits filled around the animal, one is held still right in front
// of it and the animal's bite (its attack trigger) strikes it until it dies. Every hit it survives
// shows a damage number from the pool under the rabbit's floating display; the kill pays 2 coins
// (1 x 1.5, halves to even) and 45 experience (30 x 1.5), counts the kill, and the pool's experience
// text "+45XP" appears under the HUD anchor. Once the corpse is out of view and at least 200 units
// from the camera, it goes back to the pool and the type's count drops.
TEST_F(SpawnAndKill, a_kill_pays_shows_its_effects_and_the_corpse_returns_to_the_pool) {
    PlayIntoGame();
    walkIntoTheRabbitZone();
    ASSERT_TRUE(Play([&] { return type("Rabbit").CurrentNumber == 4; }, 60 * 4));
    auto* spawner = SpawnManager::Instance.get();
    auto* playerObj = game::Player::player.get();
    auto* player = game::Player::Instance.get();
    auto* controller = playerObj->GetComponent<animal::Animal>();
    const int coinsBefore = game::PlayerPrefsKey::GetGameCoins();
    const int killsBefore = game::PlayerPrefsKey::KillEnemy();
    const float expBefore = player->CurrentExp;

    // The others are sent out of reach; the victim stands still in front of the animal.
    const engine::Vector3 here = playerObj->transform().position();
    auto rabbits = live("Rabbit");
    for (std::size_t i = 0; i < rabbits.size(); ++i) {
        rabbits[i]->aiBrain->setEnabled(false);
        rabbits[i]->aiControl->Stop();
        rabbits[i]->mAnimal->Teleport(here + engine::Vector3{-20.0f - 4.0f * static_cast<float>(i), 0, 0});
    }
    game::AnimalStats* victim = rabbits.front();
    engine::Ref<engine::SceneObject> victimObj(victim->sceneObject());
    victim->mAnimal->Teleport(here + playerObj->transform().forward() * 1.2f);
    // The kill drops an item for sure, so that the bag takes part in it.
    ASSERT_TRUE(game::ItemDropSystem::Instance && game::ItemDropSystem::Instance->GetDropTable("NormalEnemy"));
    game::ItemDropSystem::Instance->GetDropTable("NormalEnemy")->dropChance = 1;
    // Every commit made meanwhile must hold a whole kill or none of it: coins paid for a kill that is
    // not counted (or a drop without its kill) is a split event.
    int commits = 0, split = 0;
    const std::string bagBefore = rt().prefs().GetString("EnhancedInventory", "");
    rt().prefs().SetBeforeWrite([&] {
        ++commits;
        const bool paid = game::PlayerPrefsKey::GetGameCoins() != coinsBefore ||
                          rt().prefs().GetString("EnhancedInventory", "") != bagBefore;
        if (paid != (game::PlayerPrefsKey::KillEnemy() != killsBefore)) ++split;
    });
    int strikes = 0;
    ASSERT_TRUE(Play([&] {
        if (victim->IsDead) return true;
        if (controller->ActiveModeID() == 0 && controller->Mode_Activate(animal::ModeID::Attack1, 1)) ++strikes;
        return false;
    }, 60 * 20));
    EXPECT_GE(strikes, 3);

    EXPECT_EQ(game::PlayerPrefsKey::GetGameCoins(), coinsBefore + 2);
    EXPECT_EQ(game::PlayerPrefsKey::KillEnemy(), killsBefore + 1);
    EXPECT_EQ(rt().prefs().GetInt("Game_Kill_Rabbit", 0), 1);
    EXPECT_FLOAT_EQ(player->CurrentExp, expBefore + 45);
    // The kill (and its drop) is written by the store's next commit, all of it in one.
    ASSERT_TRUE(rt().prefs().Save());
    rt().prefs().SetBeforeWrite({});
    EXPECT_EQ(split, 0) << commits << " commits";
    {
        engine::PreferenceStore onDisk(rt().prefs().file());
        EXPECT_EQ(onDisk.GetInt("GameCoins", 200), coinsBefore + 2);
        EXPECT_EQ(onDisk.GetInt("Game_Kill_All", 0), killsBefore + 1);
        EXPECT_EQ(onDisk.GetString("EnhancedInventory", ""), rt().prefs().GetString("EnhancedInventory", ""));
    }
    EXPECT_NE(rt().prefs().GetString("EnhancedInventory", ""), bagBefore);

    int damageNumbers = 0;
    for (auto& c : victim->AnimalUITran->children())
        if (c->name().rfind("HealthNum", 0) == 0 && c->activeSelf()) {
            ++damageNumbers;
            auto* text = c->FindChild("Header")->GetComponent<engine::Text>();
            EXPECT_EQ(text->text, engine::FloatToString(game::PlayerPrefsKey::MaxAttack()));
        }
    EXPECT_GE(damageNumbers, 1);
    bool xpShown = false;
    for (auto& c : spawner->OtherUIPos->children())
        if (c->name().rfind("XP", 0) == 0 && c->activeSelf())
            xpShown = c->FindChild("Num")->GetComponent<engine::Text>()->text == "+45XP";
    EXPECT_TRUE(xpShown);

    // The corpse stays while the camera is near; far away behind the camera it goes back to the pool.
    Play([] { return false; }, 60);
    EXPECT_TRUE(victimObj->activeSelf());
    controller->Teleport(playerObj->transform().position() + engine::Vector3{0, 0, 300});
    ASSERT_TRUE(Play([&] { return !victimObj || !victimObj->activeSelf(); }, 60 * 5))
        << "camera " << engine::Vector3::Distance(engine::Camera::main()->transform().position(), victimObj->transform().position())
        << " visible " << victim->skinRender->isVisible() << " active " << victim->isActiveAndEnabled();
    ASSERT_TRUE(victimObj) << "destroyed instead of returned to the pool";
    EXPECT_EQ(victimObj->parent(), &spawner->EffectPool->sceneObject());
    EXPECT_EQ(type("Rabbit").CurrentNumber, 3);
    EXPECT_GE(spawner->EffectPool->CountDespawned("Rabbit"), 1);
}

}  // namespace
