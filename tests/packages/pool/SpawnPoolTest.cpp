/*
 * Checks a pool that hands out copies of registered templates and takes them back for reuse. The
 * fixture creates one named pool and registers a Wolf template whose copies carry a Probe. A copy
 * moves between two states: Spawn places and enables it, Despawn disables it and keeps it waiting,
 * and the next Spawn prefers a waiting copy over a new one. Most checks compare the pool's own
 * counts with the state of the object itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/pool/SpawnPool.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Counts its enable callbacks and remembers where it was when the last one ran.
class Probe : public Behaviour {
public:
    int enables = 0;
    Vector3 enabledAt;
    void OnEnable() override {
        ++enables;
        // Shows whether the copy was already at its new place when it was enabled, which checking
        // the position after Spawn could not tell.
        enabledAt = transform().position();
    }
};

class SpawnPoolTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto& obj = SceneObject::Create("EffectPool");
        pool = &obj.AddComponent<pool::SpawnPool>();
        pool->poolName = "EffectPool";
        pool->AddTemplate(wolf);
    }
    // A member of the fixture, so it exists before SetUp registers it and is still there after the
    // test body ends.
    ObjectTemplate wolf{"Wolf", [](SceneObject& root) {
                            root.AddComponent<Probe>();
                            SceneObject::Create("Marker", &root);
                        }};
    pool::SpawnPool* pool = nullptr;
};

TEST_F(SpawnPoolTest, pools_are_found_by_name_while_alive) {
    EXPECT_EQ(pool::PoolManager::Find("EffectPool"), pool);
    EXPECT_EQ(pool::PoolManager::Find("FishPool"), nullptr);
    Destroy(pool->sceneObject());
    // The lookup is checked after a step, by which time the requested destruction has been carried
    // out.
    Step();
    EXPECT_EQ(pool::PoolManager::Find("EffectPool"), nullptr);
}

TEST_F(SpawnPoolTest, a_template_registers_once_and_copies_carry_its_name) {
    EXPECT_TRUE(pool->HasTemplate("Wolf"));
    EXPECT_FALSE(pool->AddTemplate(wolf));
    // A name must match in full; the beginning of one is not enough.
    EXPECT_FALSE(pool->HasTemplate("Wol"));
    Transform* a = pool->Spawn("Wolf", {1, 2, 3}, Quaternion::identity());
    Transform* b = pool->Spawn("Wolf", {4, 5, 6}, Quaternion::identity());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->sceneObject().name().find("Wolf"), std::string::npos);
    // Both names contain the template's name, yet they differ, so copies can be told apart.
    EXPECT_NE(a->sceneObject().name(), b->sceneObject().name());
    EXPECT_EQ(a->position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(pool->CountSpawned("Wolf"), 2);
}

TEST_F(SpawnPoolTest, despawn_switches_off_under_the_pool_and_spawn_reuses_placed_before_enable) {
    Transform* a = pool->Spawn("Wolf", {1, 0, 0}, Quaternion::identity());
    SceneObject& obj = a->sceneObject();
    obj.SetParent(nullptr);  // the spawner moves creatures to the scene root
    pool->Despawn(*a);
    EXPECT_FALSE(obj.activeSelf());
    // The copy had been moved to the scene root, so Despawn itself must have put it back under the
    // pool.
    EXPECT_EQ(obj.parent(), &pool->sceneObject());
    EXPECT_FALSE(pool->IsSpawned(*a));
    EXPECT_EQ(pool->CountDespawned("Wolf"), 1);

    Transform* again = pool->Spawn("Wolf", {7, 8, 9}, Quaternion::identity());
    EXPECT_EQ(again, a);
    EXPECT_TRUE(obj.activeSelf());
    auto* probe = obj.GetComponent<Probe>();
    // One enable from the first Spawn and one from the reuse. Despawn adds none.
    EXPECT_EQ(probe->enables, 2);
    EXPECT_EQ(probe->enabledAt, (Vector3{7, 8, 9}));
}

TEST_F(SpawnPoolTest, unknown_names_and_foreign_objects_are_refused_with_a_log) {
    EXPECT_EQ(pool->Spawn("Bear", {}, Quaternion::identity()), nullptr);
    EXPECT_TRUE(LoggedContaining("no template named 'Bear'"));
    auto& stranger = SceneObject::Create("Stranger");
    pool->Despawn(stranger.transform());
    // Refused means untouched: an object the pool did not make stays switched on.
    EXPECT_TRUE(stranger.activeSelf());
    Transform* a = pool->Spawn("Wolf", {}, Quaternion::identity());
    pool->Despawn(*a);
    pool->Despawn(*a);  // twice: the second is refused, the copy waits only once
    EXPECT_EQ(pool->CountDespawned("Wolf"), 1);
}

TEST_F(SpawnPoolTest, a_delayed_despawn_only_ends_the_appearance_it_was_asked_for) {
    Transform* a = pool->Spawn("Wolf", {}, Quaternion::identity());
    pool->Despawn(*a, 1.0f);
    Advance(0.9f);
    EXPECT_TRUE(pool->IsSpawned(*a));
    // 0.9 and 0.2 make 1.1 s, just past the delay of one second.
    Advance(0.2f);
    EXPECT_FALSE(pool->IsSpawned(*a));

    // Returned early and handed out again: the old delay must not cut the new appearance short.
    pool->Spawn("Wolf", {}, Quaternion::identity());
    pool->Despawn(*a, 1.0f);
    // Ends this appearance while its one-second delay is still pending. The Spawn that follows
    // hands out the same copy, since it is the one waiting.
    pool->Despawn(*a);
    pool->Spawn("Wolf", {}, Quaternion::identity());
    // Goes past the old deadline at 1 s, so a delay tied to the object and not to its appearance
    // would have ended it.
    Advance(1.5f);
    EXPECT_TRUE(pool->IsSpawned(*a));
}

TEST_F(SpawnPoolTest, a_copy_destroyed_from_outside_is_replaced_by_a_new_one) {
    Transform* a = pool->Spawn("Wolf", {}, Quaternion::identity());
    pool->Despawn(*a);
    Destroy(a->sceneObject());
    Step();
    // A waiting copy that was destroyed no longer counts, so the next Spawn has to make a new one.
    // The old pointer must not be used from here on.
    EXPECT_EQ(pool->CountDespawned("Wolf"), 0);
    Transform* b = pool->Spawn("Wolf", {}, Quaternion::identity());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->sceneObject().activeInHierarchy());
}

}  // namespace
