#include <gtest/gtest.h>

#include <vector>

#include "Script/AI/AnimalStats.h"
#include "Script/AI/SpawnManager.h"
#include "Script/Controller/GroupState.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scenes.h"
#include "packages/flock/FlockBox.h"
#include "packages/pool/SpawnPool.h"
#include "support/EngineFixture.h"

using game::GroupState;
using game::SpawnManager;
using namespace engine;

namespace {

// A lake in miniature: ground at 0, water up to 10, a camera 300 units off looking away, the pools
// "EffectPool" and "FishPool", and the spawner with one group type "TestFishBox" (a school of three
// perch and two carp) placed around a point of the lake.
void buildLake(Scene&) {
    auto& ground = SceneObject::Create("Ground");
    ground.setLayer(LayerMask::NameToLayer("WalkLayer"));
    auto& g = ground.AddComponent<BoxCollider>();
    // Centred at -5 and 10 high, the box reaches from -10 up to 0; the water box below starts at 0
    // and ends at 10.
    g.setCenter({1000, -5, 1000});
    g.setSize({400, 10, 400});
    auto& water = SceneObject::Create("Water");
    water.setLayer(LayerMask::NameToLayer("Water"));
    auto& w = water.AddComponent<BoxCollider>();
    w.setCenter({1000, 5, 1000});
    w.setSize({400, 10, 400});
    w.setIsTrigger(true);
    auto& cam = SceneObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({1000, 5, 700});
    // A yaw of 180 turns the view toward negative z, while the lake lies at z 1000, ahead of the
    // camera's own z of 700. The school is therefore out of view throughout, which hunt depends
    // on.
    cam.transform().setEulerAngles({0, 180, 0});
    cam.AddComponent<Camera>();
    SceneObject::Create("EffectPool").AddComponent<pool::SpawnPool>().poolName = "EffectPool";
    SceneObject::Create("FishPool").AddComponent<pool::SpawnPool>().poolName = "FishPool";
    auto& point = SceneObject::Create("LakePoint");
    point.transform().setPosition({1000, 0, 1000});
    auto& spawner = SceneObject::Create("SpawnManager").AddComponent<SpawnManager>();
    game::EnemyState school;
    school.EnemyName = "TestFishBox";
    school.MinNumber = 1;
    school.IsRandomPoint = false;
    school.SpawnSize = 20;
    school.IsGroup = true;
    school.IsAutoHide = true;
    school.rndSize = true;
    // Equal limits leave the random size one possible value, so a test can check fishScale for
    // exactly 2.
    school.MinSize = 2;
    school.MaxSize = 2;
    school.SpawnerPoints.emplace_back(point);
    spawner.Enemys.push_back(school);
}

// Builds the least a fish needs here: an agent for the box, stats, and a renderer the stats refer
// to. The health of 10 is far below the 100 that hunt deals, so one hit kills.
void fish(SceneObject& root, const char* name) {
    root.AddComponent<flock::FlockAgent>();
    auto& stats = root.AddComponent<game::AnimalStats>();
    stats.CreatureName = name;
    stats.HealthMax = 10;
    stats.skinRender = root.AddComponent<SpriteRenderer>();
}

class FishSchool : public testing_support::EngineFixture {
protected:
    static void SetUpTestSuite() {
        perch = &Templates::Register("EnemyFish/TestPerch", [](SceneObject& r) { fish(r, "TestPerch"); });
        carp = &Templates::Register("EnemyFish/TestCarp", [](SceneObject& r) { fish(r, "TestCarp"); });
        // The builder reads perch and carp when a school is built, not when it is registered. As
        // static members they need no capture and stay set for the whole suite.
        Templates::Register("Enemy/TestFishBox", [](SceneObject& root) {
            auto& box = root.AddComponent<flock::FlockBox>();
            // The order matters: the tests read populations[0] as the perch and populations[1] as
            // the carp.
            box.populations = {{.prefab = perch, .population = 3}, {.prefab = carp, .population = 2}};
            auto& group = root.AddComponent<GroupState>();
            group.skinRender = root.AddComponent<SpriteRenderer>();
        });
        Scenes::Register({"FishTest/GameScene", buildLake, {}});
    }
    // Must run first in a test, since the pointers below are null until then. It returns void
    // because the ASSERT macros need that.
    void openAndSpawn() {
        rt().scenes().Load("FishTest/GameScene");
        Step(2);
        spawner = SpawnManager::Instance.get();
        ASSERT_NE(spawner, nullptr);
        spawner->CreatePrefabPool("TestFishBox");
        spawner->RespawnEnter(0);
        Advance(1);
        fishPool = pool::PoolManager::Find("FishPool");
        auto groups = FindObjectsOfType<GroupState>();
        ASSERT_EQ(groups.size(), 1u);
        school = groups[0];
        Step();
    }
    // Gathers the stats of the school's present fish whose object name contains the given text, so
    // a name with something added still matches. The result is a separate list that stays as it
    // was when the box's agents change.
    std::vector<game::AnimalStats*> fishOf(const char* name) {
        std::vector<game::AnimalStats*> out;
        for (auto* a : school->box->Agents())
            if (a->sceneObject().name().find(name) != std::string::npos) out.push_back(a->sceneObject().GetComponent<game::AnimalStats>());
        return out;
    }
    void hunt(game::AnimalStats* f) {
        f->Damage(100);
        Step(2);  // its culling gives the dead fish back: out of view and 200 units from the camera
    }
    static inline const ObjectTemplate* perch = nullptr;
    static inline const ObjectTemplate* carp = nullptr;
    SpawnManager* spawner = nullptr;
    pool::SpawnPool* fishPool = nullptr;
    GroupState* school = nullptr;
};

// The spawner places the school as a group; its box takes its five fish from "FishPool", each
// prepared to hide by itself and to go back to this school.
TEST_F(FishSchool, a_school_spawns_as_a_group_from_the_fish_pool) {
    openAndSpawn();
    EXPECT_EQ(spawner->Enemys[0].CurrentNumber, 1);
    EXPECT_TRUE(school->IsSpawned);
    EXPECT_TRUE(school->IsAutoHide);
    EXPECT_TRUE(school->isScale);
    EXPECT_EQ(school->fishScale, Vector3::one() * 2);
    EXPECT_TRUE(school->Fishs.empty());  // carried for tools; the school keeps its fish in the box
    EXPECT_EQ(school->sceneObject().parent(), nullptr);
    ASSERT_NE(fishPool, nullptr);
    EXPECT_EQ(fishPool->CountSpawned("TestPerch"), 3);
    EXPECT_EQ(fishPool->CountSpawned("TestCarp"), 2);
    ASSERT_EQ(school->box->Agents().size(), 5u);
    for (auto* a : school->box->Agents()) {
        auto* stats = a->sceneObject().GetComponent<game::AnimalStats>();
        EXPECT_EQ(stats->groupStat.get(), school);
        EXPECT_TRUE(stats->IsAutoHide);
        EXPECT_FALSE(stats->IsSpawned);
    }
}

TEST_F(FishSchool, a_hunted_fish_lowers_its_population_and_goes_back_to_the_fish_pool) {
    openAndSpawn();
    auto perchs = fishOf("TestPerch");
    ASSERT_EQ(perchs.size(), 3u);
    hunt(perchs[0]);
    // One perch of three is gone, so 3 becomes 2 and the agents drop from 5 to 4. The carp are
    // counted apart and stay at 2.
    EXPECT_EQ(school->box->populations[0].currentNum, 2);
    EXPECT_EQ(school->box->populations[1].currentNum, 2);
    EXPECT_EQ(fishPool->CountSpawned("TestPerch"), 2);
    EXPECT_EQ(perchs[0]->sceneObject().parent(), &fishPool->sceneObject());
    EXPECT_EQ(school->box->Agents().size(), 4u);
    // The school stays in the scene because neither population has reached zero.
    EXPECT_TRUE(school->sceneObject().activeSelf());
}

// The three perch gone, the school leaves as a whole though both carp remain (they go with it), and
// the spawner's next fill brings the same school back with three fresh perch and no extra carp.
TEST_F(FishSchool, the_school_despawns_as_a_group_when_a_population_runs_out_and_comes_back) {
    openAndSpawn();
    // The loop runs over the list fishOf returned, so it is not disturbed when each kill takes an
    // agent out of the box.
    for (auto* f : fishOf("TestPerch")) hunt(f);
    EXPECT_EQ(spawner->Enemys[0].CurrentNumber, 0);
    EXPECT_FALSE(school->sceneObject().activeInHierarchy());
    EXPECT_FALSE(spawner->EffectPool->IsSpawned(school->transform()));
    // The carp were not handed back one by one, so the pool still counts both as spawned. That is
    // why the count after the refill is 2 and not 4.
    EXPECT_EQ(fishPool->CountSpawned("TestCarp"), 2);

    spawner->RespawnEnter(0);
    Advance(1);
    Step();
    EXPECT_EQ(spawner->Enemys[0].CurrentNumber, 1);
    // The pointer from before the despawn is used again on purpose: it shows that the same group
    // object was reused.
    ASSERT_TRUE(school->sceneObject().activeInHierarchy());
    EXPECT_EQ(school->box->populations[0].currentNum, 3);
    EXPECT_EQ(school->box->populations[1].currentNum, 2);
    EXPECT_EQ(fishPool->CountSpawned("TestPerch"), 3);
    EXPECT_EQ(fishPool->CountSpawned("TestCarp"), 2);
    EXPECT_EQ(school->box->Agents().size(), 5u);
}

TEST_F(FishSchool, a_missing_fish_template_is_logged_and_the_school_spawns_no_fish) {
    openAndSpawn();
    auto& stray = SceneObject::Create("StrayBox");
    auto& box = stray.AddComponent<flock::FlockBox>();
    // This template is a local object that is not passed to Templates::Register, so looking it up
    // by its path fails. It outlives the stray box that points to it, which is destroyed before
    // the test ends.
    ObjectTemplate ghost{"NoSuchFish", [](SceneObject&) {}};
    box.populations = {{.prefab = &ghost, .population = 4}};
    auto& group = stray.AddComponent<GroupState>();
    Step(2);
    EXPECT_TRUE(LoggedContaining("no fish template \"EnemyFish/NoSuchFish\""));
    // Four fish were asked for, but the count covers only fish that were really made.
    EXPECT_EQ(box.populations[0].currentNum, 0);
    EXPECT_TRUE(box.Agents().empty());
    // Placed in the scene (not spawned), the school is destroyed when it goes.
    Ref<SceneObject> ref(stray);
    // The reference turns false once its object is destroyed, so it can be tested after the group
    // is gone.
    group.RemovePlayer();
    Step();
    EXPECT_FALSE(ref);
}

}  // namespace
