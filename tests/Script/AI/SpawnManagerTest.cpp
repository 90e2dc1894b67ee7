/*
 * Runs SpawnManager in a small scene and checks how many creatures it spawns, when they come and
 * how they are prepared and counted. Templates and scenes are registered once for the suite. A
 * test may set g_configure and then calls open(), which loads a scene whose builder passes the new
 * spawner to that hook. After that the tests call the spawner directly and move time forward,
 * because spawns arrive after a delay. CurrentNumber is the count of creatures that are out,
 * SpawnerNumber that of spawns still waiting.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Script/AI/AnimalStats.h"
#include "Script/AI/EmenySpawnManager.h"
#include "Script/AI/SpawnManager.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scenes.h"
#include "engine/util/Random.h"
#include "packages/animal/AttackAlignment.h"
#include "packages/hudnav/HUDNavigation.h"
#include "packages/pool/SpawnPool.h"
#include "support/EngineFixture.h"

using game::EnemyState;
using game::SpawnManager;
using namespace engine;

namespace {

// Must be set before open(), since the builder calls it while the scene is made. It is global, so
// SetUp and TearDown clear it to keep one test's settings out of the next.
std::function<void(SpawnManager&)> g_configure;

// A game scene in miniature: flat ground, a camera, the pool, the spawner with one type
// "SpawnTestWolf" (minimum 3, placed around the player) and the player's animal.
void buildScene(Scene&) {
    auto& ground = SceneObject::Create("Ground");
    ground.setLayer(LayerMask::NameToLayer("WalkLayer"));
    auto& box = ground.AddComponent<BoxCollider>();
    // Centre -5 with height 10 spans -10 to 0, so the ground's top is at the player's height.
    box.setCenter({1000, -5, 1000});
    box.setSize({2000, 10, 2000});
    auto& cam = SceneObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({1000, 30, 900});
    cam.AddComponent<Camera>();
    SceneObject::Create("EffectPool").AddComponent<pool::SpawnPool>().poolName = "EffectPool";
    auto& player = SceneObject::Create("Player");
    player.transform().setPosition({1000, 0, 1000});
    auto& spawner = SceneObject::Create("SpawnManager").AddComponent<SpawnManager>();
    spawner.PlayerTrans = player;
    EnemyState wolf;
    wolf.EnemyName = "SpawnTestWolf";
    wolf.MinNumber = 3;
    wolf.IsRandomPoint = false;
    wolf.SpawnSize = 50;
    spawner.Enemys.push_back(wolf);
    if (g_configure) g_configure(spawner);
}

class Spawner : public testing_support::EngineFixture {
protected:
    static void SetUpTestSuite() {
        Templates::Register("Enemy/SpawnTestWolf", [](SceneObject& root) {
            auto& stats = root.AddComponent<game::AnimalStats>();
            stats.CreatureName = "SpawnTestWolf";
            // Size 2 turns these radii into the 6 and 2 that the preparation test expects.
            stats.defaultLookRadius = 3;
            stats.defaultDistanceRadius = 8;
            auto& marker = SceneObject::Create("Marker", &root);
            marker.AddComponent<hudnav::HUDNavigationElement>();
            // Starts switched off, so a test can tell that spawning switched it on.
            marker.SetActive(false);
            SceneObject::Create("Bite", &root).AddComponent<animal::AttackAlignment>();
        });
        // This name contains the wolf's whole name, which the test of overlapping names relies on.
        Templates::Register("Enemy/SpawnTestWolfBoss", [](SceneObject& root) { root.AddComponent<game::AnimalStats>(); });
        Scenes::Register({"SpawnTest/GameScene", buildScene, {}});
        // The same builder as the game scene, so only the scene's name can make the spawner behave
        // differently.
        Scenes::Register({"SpawnTest/Menu", buildScene, {}});
    }
    void SetUp() override {
        EngineFixture::SetUp();
        g_configure = nullptr;
    }
    void TearDown() override {
        g_configure = nullptr;
        EngineFixture::TearDown();
    }
    void open(const char* scene = "SpawnTest/GameScene") {
        // The first step puts the scene in place so that Instance can be read. A test may call
        // open() again; a reference taken from wolf() before that belongs to the earlier spawner.
        rt().scenes().Load(scene);
        Step();
        spawner = SpawnManager::Instance.get();
        ASSERT_NE(spawner, nullptr);
        Step();  // the spawner's first run
    }
    EnemyState& wolf() { return spawner->Enemys[0]; }
    SpawnManager* spawner = nullptr;
};

TEST_F(Spawner, a_fill_is_staggered_by_half_a_second_per_spawn_in_flight) {
    open();
    wolf().MinNumber = 5;
    wolf().IsPoolCreated = true;
    spawner->CreatePrefabPool("SpawnTestWolf");
    double start = rt().time().time;
    spawner->RespawnEnter(0);
    EXPECT_EQ(spawner->SpawnerNumber, 5);
    std::vector<double> times;
    int seen = 0;
    StepUntil([&] {
        // Records a time whenever the count has risen. Two spawns in one frame would leave a
        // single entry, and the size check below would then fail.
        if (wolf().CurrentNumber > seen) {
            seen = wolf().CurrentNumber;
            times.push_back(rt().time().time - start);
        }
        return seen == 5;
    }, 400);
    ASSERT_EQ(times.size(), 5u);
    // Spawn i is due 0.5 * (i + 1) seconds after the request: 0.5 for the first, 2.5 for the
    // fifth. One frame of 1/60 second is allowed either way.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(times[i], 0.5 * (i + 1), 1.0 / 60 + 1e-6) << i;
    EXPECT_EQ(spawner->SpawnerNumber, 0);
}

TEST_F(Spawner, routines_recheck_the_count_when_they_wake) {
    open();
    spawner->CreatePrefabPool("SpawnTestWolf");
    wolf().IsPoolCreated = true;
    // Set by hand, with no creature from the pool behind it. With a minimum of 3 this leaves two
    // places, and each of the two calls below asks for both of them.
    wolf().CurrentNumber = 1;
    spawner->RespawnEnter(0);  // two waiting
    spawner->RespawnRange();   // two more
    EXPECT_EQ(spawner->SpawnerNumber, 4);
    Advance(3);
    // Four were waiting, but the count goes from 1 to 3 with the first two and the others find it
    // full. The pool reports 2 because the first creature was only counted.
    EXPECT_EQ(wolf().CurrentNumber, 3);
    EXPECT_EQ(spawner->EffectPool->CountSpawned("SpawnTestWolf"), 2);
}

TEST_F(Spawner, a_spawned_creature_is_prepared_at_the_scene_root) {
    g_configure = [](SpawnManager& s) {
        s.Enemys[0].rndSize = true;
        // Equal limits leave one possible random size, so scale and radii have exact expected
        // values.
        s.Enemys[0].MinSize = 2;
        s.Enemys[0].MaxSize = 2;
        s.Enemys[0].IsAutoHide = true;
    };
    open();
    spawner->CreatePrefabPool("SpawnTestWolf");
    spawner->RespawnEnter(0);
    Advance(2);
    auto creatures = FindObjectsOfType<game::AnimalStats>();
    ASSERT_EQ(creatures.size(), 3u);
    auto* stats = creatures.front();
    SceneObject& obj = stats->sceneObject();
    EXPECT_EQ(obj.parent(), nullptr);
    EXPECT_NE(obj.name().find("SpawnTestWolf"), std::string::npos);
    EXPECT_EQ(obj.transform().localScale(), (Vector3{2, 2, 2}));
    EXPECT_TRUE(stats->IsSpawned);
    EXPECT_TRUE(stats->IsAutoHide);
    EXPECT_TRUE(obj.FindChild("Marker")->activeSelf());
    auto* align = obj.FindChild("Bite")->GetComponent<animal::AttackAlignment>();
    // The look radius is multiplied by the size: 3 * 2.
    EXPECT_FLOAT_EQ(align->LookRadius, 6.0f);
    EXPECT_FLOAT_EQ(align->DistanceRadius, 2.0f);  // 8 / 2 / 2
    Vector3 p = obj.transform().position();
    // The limit is the wolf's SpawnSize and holds for each axis, so a corner of the square may be
    // farther than 50 from the player.
    EXPECT_LE(std::fabs(p.x - 1000), 50.0f);
    EXPECT_LE(std::fabs(p.z - 1000), 50.0f);
}

TEST_F(Spawner, a_despawn_lowers_the_count_and_the_next_pass_replaces_it) {
    open();
    spawner->CreatePrefabPool("SpawnTestWolf");
    wolf().IsPoolCreated = true;
    spawner->RespawnEnter(0);
    Advance(2);
    ASSERT_EQ(wolf().CurrentNumber, 3);
    auto* first = FindObjectsOfType<game::AnimalStats>().front();
    spawner->DespawnCall(&first->transform());
    // A null transform must change nothing: the two calls together lower the count only from 3 to
    // 2.
    spawner->DespawnCall(nullptr);
    EXPECT_EQ(wolf().CurrentNumber, 2);
    EXPECT_FALSE(first->sceneObject().activeSelf());
    EXPECT_TRUE(spawner->IsInvoking(&SpawnManager::RespawnRange));
    // Long enough for a top-up pass to run and for the spawn it starts to arrive.
    Advance(15);
    EXPECT_EQ(wolf().CurrentNumber, 3);
    EXPECT_EQ(spawner->EffectPool->CountDespawned("SpawnTestWolf"), 0);  // the corpse came back
}

TEST_F(Spawner, the_top_up_runs_only_in_game_scenes_and_skips_types_never_requested) {
    open("SpawnTest/Menu");
    EXPECT_FALSE(spawner->IsInvoking(&SpawnManager::RespawnRange));
    open();
    EXPECT_TRUE(spawner->IsInvoking(&SpawnManager::RespawnRange));
    // Unlike the despawn test, this one does not set IsPoolCreated. The top-up is running, yet the
    // minimum of 3 stays unfilled.
    Advance(16);
    EXPECT_EQ(wolf().CurrentNumber, 0);  // its zone was never entered
}

TEST_F(Spawner, quest_requests_spawn_up_to_their_number_only) {
    g_configure = [](SpawnManager& s) {
        EnemyState ghost;
        ghost.EnemyName = "SpawnTestGhost";  // no template
        s.Enemys.push_back(ghost);
    };
    open();
    // The request's number goes above the type's minimum of 3, so five wolves come out.
    spawner->QuestSpawner("Kill 5 SpawnTestWolf", 5);
    Advance(3);
    EXPECT_EQ(wolf().CurrentNumber, 5);
    EXPECT_TRUE(wolf().IsPoolCreated);
    // Five are already out, which covers a request for four, so nothing is left waiting.
    spawner->QuestSpawner("Kill 4 SpawnTestWolf", 4);
    EXPECT_EQ(spawner->SpawnerNumber, 0);
    spawner->QuestSpawner("Kill 2 Dragon", 2);
    EXPECT_TRUE(LoggedContaining("no creature type for the quest request \"Kill 2 Dragon\""));
    // This name belongs to a listed type, so the request finds it, but without a template no
    // creature is counted.
    spawner->QuestSpawner("Find SpawnTestGhost", 1);
    Advance(1);
    EXPECT_EQ(spawner->Enemys[1].CurrentNumber, 0);
}

TEST_F(Spawner, a_zone_fills_its_type_once_and_only_for_animals) {
    open();
    auto& zoneObj = SceneObject::Create("WolfZone");
    zoneObj.transform().setPosition({1200, 0, 1200});
    auto& zoneBox = zoneObj.AddComponent<BoxCollider>();
    // The zone covers 1190 to 1210 in x and z. The walkers start near 1100 and are moved inside
    // later, so that they enter it and do not begin in it.
    zoneBox.setSize({20, 20, 20});
    zoneBox.setIsTrigger(true);
    auto& zone = zoneObj.AddComponent<game::EmenySpawnManager>();
    zone.Manager = spawner;
    zone.SpawnIndex = 0;

    auto walker = [](const char* name, int layer, Vector3 at) -> SceneObject& {
        auto& obj = SceneObject::Create(name);
        obj.setLayer(layer);
        obj.transform().setPosition(at);
        obj.AddComponent<SphereCollider>();
        // Kinematic, so gravity does not move it and it stays where the test puts it.
        obj.AddComponent<Rigidbody>().setIsKinematic(true);
        return obj;
    };
    auto& bird = walker("Bird", LayerMask::NameToLayer("Default"), {1100, 0, 1100});
    // Lets physics see the walker outside before it is moved in.
    Step(2);
    bird.transform().setPosition({1200, 0, 1200});
    Step(3);
    // The bird is inside the zone but on the Default layer, so the zone must stay active and
    // request nothing.
    EXPECT_TRUE(zoneObj.activeSelf());
    EXPECT_FALSE(wolf().IsPoolCreated);

    int animalLayer = LayerMask::NameToLayer("Animal");
    auto& a = walker("A", animalLayer, {1100, 0, 1100});
    auto& b = walker("B", animalLayer, {1100, 0, 1105});
    Step(2);
    // Both animals enter before the next step, so the zone may meet two at once. It must still
    // switch itself off and end with the minimum of 3.
    a.transform().setPosition({1200, 0, 1200});
    b.transform().setPosition({1201, 0, 1200});
    Step(3);
    EXPECT_FALSE(zoneObj.activeSelf());
    EXPECT_TRUE(wolf().IsPoolCreated);
    Advance(3);
    EXPECT_EQ(wolf().CurrentNumber, 3);
}

TEST_F(Spawner, a_despawn_is_counted_against_the_copys_own_type_even_when_names_overlap) {
    g_configure = [](SpawnManager& s) {
        EnemyState boss;
        boss.EnemyName = "SpawnTestWolfBoss";
        boss.MinNumber = 1;
        boss.IsRandomPoint = false;
        // The list is now wolf at 0, boss at 1 and the unnamed type at 2.
        s.Enemys.push_back(boss);
        s.Enemys.push_back(EnemyState{});  // an unnamed type matches nothing
    };
    open();
    spawner->CreatePrefabPool("SpawnTestWolf");
    spawner->CreatePrefabPool("SpawnTestWolfBoss");
    spawner->RespawnEnter(0);
    spawner->RespawnEnter(1);
    Advance(3);
    ASSERT_EQ(spawner->Enemys[1].CurrentNumber, 1);
    SceneObject* boss = nullptr;
    // The boss copy is told apart by its object name; the wolves' names have no "Boss" in them.
    for (auto* s : FindObjectsOfType<game::AnimalStats>())
        if (s->sceneObject().name().find("Boss") != std::string::npos) boss = &s->sceneObject();
    ASSERT_NE(boss, nullptr);
    // An empty name is part of every text, so a plain substring match would lower this count. It
    // has to be above 0 for such a drop to show.
    spawner->Enemys[2].CurrentNumber = 1;
    spawner->DespawnCall(&boss->transform());
    // The boss's name also contains "SpawnTestWolf", yet the three wolves stay counted and only
    // the boss goes from 1 to 0.
    EXPECT_EQ(spawner->Enemys[0].CurrentNumber, 3);
    EXPECT_EQ(spawner->Enemys[1].CurrentNumber, 0);
    // No type has this name, so the unnamed one must not be taken in its place.
    spawner->ResetDinosNumber("Nothing001");
    EXPECT_EQ(spawner->Enemys[2].CurrentNumber, 1);
}

}  // namespace
