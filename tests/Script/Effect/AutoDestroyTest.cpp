/*
 * Checks how a timed effect ends: a copy from the effect pool goes back to it and can be spawned
 * again, while one made outside the pool is destroyed. The clock is stopped just before and just
 * after the expected moment, so each pair of checks encloses the time limit.
 */
#include <gtest/gtest.h>

#include "Script/Effect/AutoDestroy.h"
#include "engine/core/Runtime.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/pool/SpawnPool.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class AutoDestroyTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        effectPool = &SceneObject::Create("EffectPool").AddComponent<pool::SpawnPool>();
        effectPool->poolName = "EffectPool";
        effectPool->AddTemplate(tips);
    }
    // The template leaves DestroyTime at its default, which the checks at 2.9 and 3.1 seconds
    // enclose.
    ObjectTemplate tips{"LevelUp", [](SceneObject& root) {
                            auto& a = root.AddComponent<game::AutoDestroy>();
                            a.IsDespawn = true;
                        }};
    pool::SpawnPool* effectPool = nullptr;
};

TEST_F(AutoDestroyTest, a_pooled_effect_returns_after_each_appearance) {
    Transform* t = effectPool->Spawn("LevelUp", {}, Quaternion::identity());
    Advance(2.9f);
    EXPECT_TRUE(effectPool->IsSpawned(*t));
    Advance(0.2f);
    EXPECT_FALSE(effectPool->IsSpawned(*t));

    // The second spent idle in the pool must not count. If the timer ran on from the first
    // appearance, the copy would be gone before the next check at 2.9 seconds.
    Advance(1.0f);
    Transform* again = effectPool->Spawn("LevelUp", {}, Quaternion::identity());
    ASSERT_EQ(again, t);
    Advance(2.9f);
    EXPECT_TRUE(effectPool->IsSpawned(*t));
    Advance(0.2f);
    EXPECT_FALSE(effectPool->IsSpawned(*t));
    EXPECT_FALSE(t->sceneObject().activeSelf());
    EXPECT_EQ(t->sceneObject().parent(), &effectPool->sceneObject());
}

TEST_F(AutoDestroyTest, an_effect_outside_the_pool_is_destroyed_after_its_time) {
    ObjectTemplate burst{"Burst", [](SceneObject& root) { root.AddComponent<game::AutoDestroy>().DestroyTime = 1; }};
    Ref<SceneObject> plain(Instantiate(burst));
    // Asks to be despawned although no pool made it. It outlives the one-second burst, then is
    // destroyed with a logged message instead of being returned.
    ObjectTemplate stray{"Stray", [](SceneObject& root) { root.AddComponent<game::AutoDestroy>().IsDespawn = true; }};
    Ref<SceneObject> notPooled(Instantiate(stray));
    Advance(0.9f);
    EXPECT_TRUE(plain);
    Advance(0.2f);
    EXPECT_FALSE(plain);
    EXPECT_TRUE(notPooled);
    Advance(2.0f);
    EXPECT_FALSE(notPooled);
    EXPECT_TRUE(LoggedContaining("is not a copy of the pool \"EffectPool\""));
}

}  // namespace
