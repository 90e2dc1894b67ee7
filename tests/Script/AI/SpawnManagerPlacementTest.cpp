/*
 * Checks where SpawnManager::FindSpawnPoint puts a creature in a small world of ground, pond and
 * camera. The placement tests fill an EnemyState, ask for a point and read the result from SetVec.
 * A fixed point with size 0 pins x and z, so that the height rule can be checked alone; the ring
 * test names no point and checks distance and angle from the camera instead. The last test calls
 * the view helpers directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Script/AI/SpawnManager.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/util/Random.h"
#include "packages/pool/SpawnPool.h"
#include "support/EngineFixture.h"

using game::EnemyState;
using game::SpawnManager;
using namespace engine;

namespace {

// Flat ground at height 10 over x, z in [0, 2000], with a pond whose surface is at 20 over
// x, z in [1400, 1600]; the camera stands at (1000, 50, 1000) looking along +z.
class SpawnPlacement : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed, so random placements repeat from run to run.
        Random::InitState(7);
        auto& ground = SceneObject::Create("Ground");
        ground.setLayer(LayerMask::NameToLayer("WalkLayer"));
        auto& groundBox = ground.AddComponent<BoxCollider>();
        // Centre 5 with height 10 spans 0 to 10, which puts the top of the ground at 10.
        groundBox.setCenter({1000, 5, 1000});
        groundBox.setSize({2000, 10, 2000});
        auto& pond = SceneObject::Create("Pond");
        pond.setLayer(LayerMask::NameToLayer("Water"));
        auto& pondBox = pond.AddComponent<BoxCollider>();
        // Centre 15 with height 10 spans 10 to 20: the pond's bed is the ground and its surface is
        // at 20.
        pondBox.setCenter({1500, 15, 1500});
        pondBox.setSize({200, 10, 200});
        pondBox.setIsTrigger(true);

        auto& cam = SceneObject::Create("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({1000, 50, 1000});
        cam.AddComponent<Camera>();
        SceneObject::Create("EffectPool").AddComponent<pool::SpawnPool>().poolName = "EffectPool";
        spawner = &SceneObject::Create("Spawner").AddComponent<SpawnManager>();
        dry = &SceneObject::Create("DryPoint");
        // Both points are at y 0, below the top of the ground, so an expected height of 10 cannot
        // simply be the point's own.
        dry->transform().setPosition({800, 0, 800});
        wet = &SceneObject::Create("WetPoint");
        wet->transform().setPosition({1500, 0, 1500});
        Step();  // the spawner takes the camera when it first runs
    }
    EnemyState typeAt(const std::string& name, bool group, SceneObject* point) {
        EnemyState s;
        s.EnemyName = name;
        s.IsGroup = group;
        s.IsRandomPoint = false;
        // No spread around the single point, which lets the test compare x exactly.
        s.SpawnSize = 0;
        s.SpawnerPoints = {Ref<SceneObject>(point)};
        return s;
    }
    SpawnManager* spawner = nullptr;
    SceneObject* dry = nullptr;
    SceneObject* wet = nullptr;
};

TEST_F(SpawnPlacement, each_type_name_follows_its_ray_rule) {
    struct Case {
        const char* name;
        bool group;
        bool overWater;
        bool accepted;
        float minY, maxY;  // the accepted height range
    };
    // Over the pond, 10 to 20 reaches from bed to surface, BirdFlock's 27 is 7 above the surface
    // and Herd's 12 is 2 above the bed. Refused cases carry 0, 0, which is not read because their
    // loop ends before the height checks.
    const Case cases[] = {
        {"Deer", false, false, true, 10, 10},          {"Deer", false, true, false, 0, 0},
        {"Shark", false, true, true, 10, 20},          {"Shark", false, false, false, 0, 0},
        {"GreatSharkBoss", false, true, true, 10, 20}, {"FishBox", true, true, true, 10, 17},
        {"BoxFlock", true, true, true, 10, 17},        {"BirdFlock", true, true, true, 27, 27},
        {"AppleTree", true, true, false, 0, 0},        {"AppleTree", true, false, true, 10, 10},
        {"CoinPile", true, true, false, 0, 0},         {"Herd", true, true, true, 12, 12},
    };
    for (const Case& c : cases) {
        // All cases share the same checks, so a failure needs the case's name to be traced.
        SCOPED_TRACE(std::string(c.name) + (c.overWater ? " over water" : " over land"));
        EnemyState type = typeAt(c.name, c.group, c.overWater ? wet : dry);
        // Repeated because a case with a height range may give another height on the next call.
        for (int i = 0; i < 5; ++i) {
            bool ok = spawner->FindSpawnPoint(type);
            ASSERT_EQ(ok, c.accepted);
            if (!ok) break;
            EXPECT_GE(spawner->SetVec.y, c.minY - 1e-3f);
            EXPECT_LE(spawner->SetVec.y, c.maxY + 1e-3f);
            EXPECT_FLOAT_EQ(spawner->SetVec.x, c.overWater ? 1500.0f : 800.0f);
        }
    }
}

TEST_F(SpawnPlacement, candidates_outside_the_world_square_are_moved_onto_its_border) {
    auto& far = SceneObject::Create("FarPoint");
    // One coordinate is too low and one too high: x 20 moves up to 100 and z 3000 down to 1945.
    // The ground reaches 2000, so the moved point still has ground at height 10 below it.
    far.transform().setPosition({20, 0, 3000});
    EnemyState type = typeAt("Deer", false, &far);
    ASSERT_TRUE(spawner->FindSpawnPoint(type));
    EXPECT_EQ(spawner->SetVec.x, 100.0f);
    EXPECT_EQ(spawner->SetVec.z, 1945.0f);
    EXPECT_NEAR(spawner->SetVec.y, 10.0f, 1e-3f);
}

TEST_F(SpawnPlacement, ring_spawns_keep_their_distance_and_stay_out_of_view_when_near) {
    // Unlike typeAt, this leaves IsRandomPoint and the points at their defaults.
    EnemyState type;
    type.EnemyName = "Deer";
    // Half the horizontal angle of a 60 degree view at 16:9: atan(tan 30 * 16/9) is about 45.75
    // degrees.
    EXPECT_NEAR(spawner->cameraAngle, 45.75f, 0.05f);
    int near = 0;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(spawner->FindSpawnPoint(type));
        Vector3 d = spawner->SetVec - Vector3{1000, 0, 1000};
        // Distance over the ground only; the height difference to the camera is left out.
        float dist = std::sqrt(d.x * d.x + d.z * d.z);
        EXPECT_GE(dist, 50 - 1e-2f);
        EXPECT_LE(dist, 300 + 1e-2f);
        // From 100 on a spawn may stand in front of the camera, so only nearer ones are held to
        // the angle.
        if (dist < 100) {
            ++near;
            float angle = Vector3::Angle(Vector3{d.x, 0, d.z}, Vector3::forward());
            EXPECT_GE(angle, spawner->cameraAngle - 0.01f) << "a near spawn in front of the camera";
        }
    }
    // Without a near spawn the angle check would never have run and the test would prove nothing.
    EXPECT_GT(near, 0);
}

TEST_F(SpawnPlacement, the_field_of_view_helpers) {
    EXPECT_NEAR(spawner->CalculateHorizontalFOV(60, 16.0f / 9.0f), 91.49f, 0.05f);
    // The camera at z 1000 looks along +z, so z 1100 is ahead and z 900 behind.
    EXPECT_TRUE(spawner->IsInView({1000, 50, 1100}));
    EXPECT_FALSE(spawner->IsInView({1000, 50, 900}));
    // Left by the IsInView call just above: a point behind the camera has negative depth.
    EXPECT_LT(spawner->viewportPoint.z, 0);
}

}  // namespace
