#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Script/AI/AnimalStats.h"
#include "Script/AI/SpawnManager.h"
#include "Script/Controller/GlobalFlock.h"
#include "Script/Controller/GroupState.h"
#include "Script/Controller/SpawnAnimals.h"
#include "Script/QualitySet.h"
#include "Script/Controller/SceneWildAnimalAction.h"
#include "Script/Skill/Player.h"
#include "Script/UI/MiniMapElement.h"
#include "content/scenes/GameScene.h"
#include "e2e/GameFlowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/Settings.h"
#include "engine/terrain/Terrain.h"
#include "packages/animal/Animal.h"
#include "packages/animal/HitTarget.h"
#include "packages/animal/Interactable.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/flock/FlockBox.h"
#include "packages/flock/FlockController.h"
#include "packages/pool/SpawnPool.h"
#include "packages/sky/SkyManager.h"

using game::SpawnManager;

namespace {

class WorldExtras : public e2e::GameFlow {};

// The game scene from the start menu on: the saved quality (medium by default) is in force, the bird
// flock sits over its roost with its 38 birds, the gulls circle the lake, and a rain turns the rain
// camera on. Asked to fill the lake's schools (as their zone does), the spawner places three schools
// in the lake's water, each filled from "FishPool" with six perch and four carp.
TEST_F(WorldExtras, the_game_scene_runs_its_schools_flocks_and_helpers) {
    PlayIntoGame();
    ASSERT_TRUE(SpawnManager::Instance);
    EXPECT_EQ(engine::QualitySettings::shadows(), engine::ShadowQuality::All);
    EXPECT_EQ(engine::QualitySettings::shadowDistance(), 40);
    ASSERT_TRUE(engine::FindObjectOfType<game::QualitySet>());

    auto* birds = engine::FindObjectOfType<game::GlobalFlock>();
    ASSERT_TRUE(birds);
    EXPECT_EQ(birds->allBirds.size(), 38u);
    auto* gulls = engine::FindObject("Gulls");
    ASSERT_TRUE(gulls);
    EXPECT_EQ(gulls->GetComponent<flock::FlockBox>()->Agents().size(), 14u);

    auto* rain = engine::FindObject("CameraRig/Main Camera/RainCamera");
    EXPECT_FALSE(rain);  // inactive: not found
    ASSERT_TRUE(sky::SkyManager::Instance);
    sky::SkyManager::Instance->SetWeather("Rain");
    EXPECT_TRUE(engine::FindObject("CameraRig/Main Camera/RainCamera"));

    auto* spawner = SpawnManager::Instance.get();
    int index = -1;
    for (std::size_t i = 0; i < spawner->Enemys.size(); ++i)
        if (spawner->Enemys[i].EnemyName == "FishBox") index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    spawner->Enemys[static_cast<std::size_t>(index)].IsPoolCreated = true;
    spawner->CreatePrefabPool("FishBox");
    spawner->RespawnEnter(index);
    ASSERT_TRUE(Play([&] { return spawner->Enemys[static_cast<std::size_t>(index)].CurrentNumber == 3; }, 60 * 5));
    Play([] { return false; }, 5);

    const auto& lake = content::MapWorldOf(0).terrain.lake;
    auto schools = engine::FindObjectsOfType<game::GroupState>();
    ASSERT_EQ(schools.size(), 3u);
    for (auto* school : schools) {
        EXPECT_TRUE(school->IsSpawned);
        EXPECT_EQ(school->box->Agents().size(), 10u);
        const engine::Vector3 p = school->transform().position();
        EXPECT_LT(p.y, lake.waterLevel);
        EXPECT_LT(engine::Vector2::Distance({p.x, p.z}, lake.center), lake.radius);
        for (auto* fish : school->box->Agents())  // the hunted fish show on the mini-map
            EXPECT_TRUE(fish->sceneObject().GetComponent<game::MiniMapElement>()) << fish->sceneObject().name();
    }
    auto* fishPool = pool::PoolManager::Find("FishPool");
    ASSERT_TRUE(fishPool);
    EXPECT_EQ(fishPool->CountSpawned("Perch"), 18);
    EXPECT_EQ(fishPool->CountSpawned("Carp"), 12);

    // A fish that died (its gravity switched on) and goes back to the pool swims with its next school
    // when handed out again: it is not dragged down.
    game::GroupState* school = schools[0];
    game::AnimalStats* dead = nullptr;
    for (auto* a : school->box->Agents())
        if (a->sceneObject().name().find("Perch") != std::string::npos) dead = a->sceneObject().GetComponent<game::AnimalStats>();
    ASSERT_TRUE(dead);
    dead->Damage(1000);
    ASSERT_TRUE(dead->IsDead);
    school->DespawnCall(&dead->transform());
    school->sceneObject().SetActive(false);
    school->sceneObject().SetActive(true);  // the refill takes the same copy back from the pool
    EXPECT_EQ(dead->sceneObject().parent(), &school->sceneObject());
    EXPECT_FALSE(dead->IsDead);
    Play([] { return false; }, 120);
    EXPECT_LE(std::fabs(dead->transform().localPosition().y), school->box->boxSize.y * 0.5f + 1e-3f);
    EXPECT_NEAR(dead->transform().position().y, school->transform().position().y, school->box->boxSize.y * 0.5f + 0.01f);
    auto* meadow = engine::FindObjectOfType<game::SpawnAnimals>();
    ASSERT_TRUE(meadow);
    // The meadow is in view from the start: its four animals are out. Brought next to one, the player's
    // animal is sensed: a goat runs from it, a goose comes for it.
    ASSERT_EQ(meadow->SpawnedObjects.size(), 4u);
    for (const auto& animal : meadow->SpawnedObjects)
        EXPECT_TRUE(animal->GetComponent<game::MiniMapElement>()) << animal->name();
    auto* first = meadow->SpawnedObjects[0]->GetComponent<game::SceneWildAnimalAction>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_state, game::SceneWildAnimalAction::State::Nono);
    auto* player = game::Player::player ? game::Player::player->GetComponent<animal::Animal>() : nullptr;
    ASSERT_TRUE(player);
    player->Teleport(first->transform().position() + engine::Vector3{3, 1, 0});
    ASSERT_TRUE(Play([&] { return first->m_state != game::SceneWildAnimalAction::State::Nono; }, 60 * 3));
    EXPECT_EQ(first->m_state == game::SceneWildAnimalAction::State::Evade ? first->evadeTransform.get()
                                                                          : first->pursueTransform.get(),
              game::Player::player.get());
}

}  // namespace

namespace {

class SceneAnimalHits : public e2e::GameFlow {
protected:
    // The meadow's first spawned animal that is not yet hurt (the meadow makes a group of one random
    // kind), with `life`, held still in front of the player's animal.
    game::SceneWildAnimalAction* standInFront(float life) {
        auto* meadow = engine::FindObjectOfType<game::SpawnAnimals>();
        if (!meadow) return nullptr;
        for (const auto& obj : meadow->SpawnedObjects) {
            auto* action = obj ? obj->GetComponent<game::SceneWildAnimalAction>() : nullptr;
            if (!action || action->damaged) continue;
            action->life = life;
            action->SetState(nullptr, game::SceneWildAnimalAction::State::Nono);
            if (auto* sense = obj->FindChild("Sense")) sense->SetActive(false);  // it would run or come
            auto& me = game::Player::player->transform();
            obj->transform().setPosition(me.position() + me.forward() * 1.0f);
            return action;
        }
        return nullptr;
    }
    // Bites until `done` or 20 s.
    bool BiteUntil(const std::function<bool()>& done) {
        auto* controller = game::Player::player->GetComponent<animal::Animal>();
        return Play([&] {
            if (done()) return true;
            if (controller->ActiveModeID() == 0) controller->Mode_Activate(animal::ModeID::Attack1, 1);
            return false;
        }, 60 * 20);
    }
};

// The player's bites reach the scene animals as they reach creatures: one with life (as every goat)
// is only startled; one with none (as every goose) falls to the first bite and is removed, from its
// meadow too, once its death has played.
TEST_F(SceneAnimalHits, the_players_bites_startle_a_living_animal_and_kill_one_without_life) {
    PlayIntoGame();
    auto* meadow = engine::FindObjectOfType<game::SpawnAnimals>();
    ASSERT_TRUE(meadow);
    ASSERT_TRUE(Play([&] { return meadow->SpawnedObjects.size() == 4u; }, 60 * 3));
    auto* player = game::Player::player->GetComponent<animal::Animal>();
    // South of the meadow, which stays in view (out of view it hides its animals).
    player->Teleport(meadow->transform().position() + engine::Vector3{0, 1, -6});
    Play([] { return false; }, 30);

    game::SceneWildAnimalAction* goat = standInFront(100);
    ASSERT_TRUE(goat);
    ASSERT_TRUE(BiteUntil([&] { return goat->damaged; }));
    EXPECT_FALSE(goat->Death);
    engine::Ref<engine::SceneObject> goatObj(goat->sceneObject());
    goatObj->transform().setPosition(goatObj->transform().position() + engine::Vector3{30, 0, 0});

    // One with no life left falls as a goose does.
    game::SceneWildAnimalAction* frail = standInFront(0);
    ASSERT_TRUE(frail);
    ASSERT_NE(frail, goat);
    engine::Ref<engine::SceneObject> frailObj(frail->sceneObject());
    ASSERT_TRUE(BiteUntil([&] { return frail->Death; }));
    const double died = now();
    ASSERT_TRUE(Play([&] { return !frailObj; }, 60 * 3));
    EXPECT_NEAR(now() - died, 1.0, 0.1);
    EXPECT_EQ(meadow->SpawnedObjects.size(), 3u);
    EXPECT_TRUE(goatObj);

    // Geese are made so: no life, and hit through their bodies.
    auto& goose = engine::Instantiate(*engine::Templates::Find("SceneAnimal/Goose"));
    EXPECT_EQ(goose.GetComponent<game::SceneWildAnimalAction>()->life, 0);
    EXPECT_TRUE(goose.GetComponent<animal::IHitTarget>());
}

// Geese and goats have a layer of their own: one standing in the lake's quest trigger ("Reach" "Lake")
// or in the rabbits' spawn zone sets off neither, while the player's animal walking in sets off both.
// They carry a kinematic body here, so that the triggers do meet them (a scene animal without a body
// never meets a trigger that has none): only the layer keeps them out.
TEST_F(SceneAnimalHits, a_scene_animal_in_the_players_triggers_sets_off_nothing) {
    PlayIntoGame();
    engine::SceneObject* lake = engine::FindObject("LakeQuestTrigger");
    engine::SceneObject* zone = engine::FindObject("SpawnZones/RabbitZone");
    ASSERT_TRUE(lake);
    ASSERT_TRUE(zone);
    std::vector<std::string> heard;
    lake->GetComponent<animal::Interactable>()->OnInteraction.AddListener(
        [&heard](engine::SceneObject* who) { heard.push_back(who ? who->name() : "?"); });
    game::EnemyState* rabbits = nullptr;
    for (auto& s : SpawnManager::Instance->Enemys)
        if (s.EnemyName == "Rabbit") rabbits = &s;
    ASSERT_TRUE(rabbits);

    auto place = [](const char* kind, engine::Vector3 at) {
        auto& obj = engine::Instantiate(*engine::Templates::Find(kind));
        obj.transform().setPosition(at);
        obj.AddComponent<engine::Rigidbody>().setIsKinematic(true);
        obj.GetComponent<game::SceneWildAnimalAction>()->SetState(nullptr, game::SceneWildAnimalAction::State::Nono);
        if (auto* sense = obj.FindChild("Sense")) sense->SetActive(false);
        return engine::Ref<engine::SceneObject>(obj);
    };
    auto goose = place("SceneAnimal/Goose", lake->transform().position());
    auto goat = place("SceneAnimal/Goat", zone->transform().position());
    for (int frame = 0; frame < 60; ++frame) {
        Play([] { return false; }, 1);
        goose->transform().setPosition(lake->transform().position());  // stays inside whatever it does
        goat->transform().setPosition(zone->transform().position());
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(rabbits->IsPoolCreated);
    EXPECT_TRUE(zone->activeSelf());

    auto* player = game::Player::player->GetComponent<animal::Animal>();
    player->Teleport(zone->transform().position());
    EXPECT_TRUE(Play([&] { return rabbits->IsPoolCreated; }, 60 * 2));
    player->Teleport(lake->transform().position() + engine::Vector3{0, 20, 0});
    EXPECT_TRUE(Play([&] { return !heard.empty(); }, 60 * 2));
    EXPECT_EQ(heard, std::vector<std::string>{game::Player::player->name()});
}

}  // namespace
