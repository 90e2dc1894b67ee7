#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "packages/animal/AnimalWorld.h"
#include "packages/animal/Animal.h"

using namespace engine;
using animal::Animal;
using animal::StateID;

namespace {

class AnimalMovement : public animal_test::AnimalWorld {};

// The wolf is walked by the "Vertical" axis over the generated hills: every frame its feet must be on
// the terrain surface (never under it, never floating once it has settled), and it must get somewhere.
TEST_F(AnimalMovement, an_animal_walked_by_input_follows_the_terrain_and_never_sinks_into_it) {
    Open({.services = false});
    SceneObject& wolf = Spawn("GameScene/Animal0", 8, 64);
    Animal* controller = wolf.GetComponent<Animal>();
    ASSERT_NE(controller, nullptr);
    controller->SetCurrentSpeedIndex(3);
    Step(5);
    // The camera looks along +z, so "Horizontal" walks the wolf east across the map.
    InputFeed::SetAxis("Horizontal", 1);
    const Vector3 start = wolf.transform().position();
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        Step();
        const Vector3 p = wolf.transform().position();
        const float ground = Ground(p.x, p.z);
        ASSERT_GE(p.y, ground - 0.05f) << "frame " << frame << " at " << p.x << ", " << p.z;
        if (controller->Grounded()) ASSERT_LE(p.y, ground + 0.15f) << "frame " << frame;
        lowest = std::min(lowest, ground);
        highest = std::max(highest, ground);
    }
    const Vector3 end = wolf.transform().position();
    EXPECT_GT(end.x - start.x, 80.0f);
    EXPECT_GT(highest - lowest, 2.0f) << "the walk should have crossed some relief";
    EXPECT_EQ(controller->ActiveStateID(), StateID::Locomotion);
    InputFeed::ClearAxis("Horizontal");
    Step(20);
    EXPECT_EQ(controller->ActiveStateID(), StateID::Idle);
}

// Dropped from above the ground, it falls, lands on the surface and stands there.
TEST_F(AnimalMovement, an_animal_placed_in_the_air_falls_and_lands_on_the_ground) {
    Open({.services = false});
    SceneObject& wolf = Spawn("GameScene/Animal0", 40, 40);
    Animal* controller = wolf.GetComponent<Animal>();
    controller->Teleport(wolf.transform().position() + Vector3{0, 6, 0});
    Step(2);
    EXPECT_EQ(controller->ActiveStateID(), StateID::Fall);
    Advance(3);
    const Vector3 p = wolf.transform().position();
    EXPECT_NEAR(p.y, Ground(p.x, p.z), 0.1f);
    EXPECT_TRUE(controller->Grounded());
}

// A teleport under the ground is corrected onto it.
TEST_F(AnimalMovement, a_teleport_below_the_surface_lands_on_the_surface) {
    Open({.services = false});
    SceneObject& wolf = Spawn("GameScene/Animal0", 40, 40);
    wolf.GetComponent<Animal>()->Teleport({50, -20, 50});
    EXPECT_NEAR(wolf.transform().position().y, Ground(50, 50), 0.01f);
    Step(10);
    EXPECT_NEAR(wolf.transform().position().y, Ground(50, 50), 0.1f);
}

// A walker stops at the shore; an amphibian walks in and swims at the surface.
TEST_F(AnimalMovement, deep_water_stops_a_walker_and_floats_a_swimmer) {
    Open({.services = false, .lake = true});
    const float x = animal_test::kLakeCenter.x - animal_test::kLakeRadius - 8;
    const float z = animal_test::kLakeCenter.y;
    SceneObject& wolf = Spawn("GameScene/Animal0", x, z, 90);
    SceneObject& croc = Spawn("GameScene/Animal2", x, z - 3, 90);
    // The camera looks along +z: "Horizontal" walks both east, into the lake.
    InputFeed::SetAxis("Horizontal", 1);
    Advance(14);
    Animal* crocController = croc.GetComponent<Animal>();
    EXPECT_EQ(crocController->ActiveStateID(), StateID::Swim);
    EXPECT_NEAR(croc.transform().position().y, animal_test::kWaterLevel - crocController->swimDepth, 0.15f);
    const Vector3 w = wolf.transform().position();
    auto* wolfController = wolf.GetComponent<Animal>();
    EXPECT_NE(wolfController->ActiveStateID(), StateID::Swim);
    auto water = wolfController->WaterLevel(w);
    auto ground = wolfController->GroundHeight(w);
    ASSERT_TRUE(ground.has_value());
    EXPECT_GT(w.x, x + 3) << "the wolf walked to the shore";
    if (water) EXPECT_LE(*water - *ground, wolfController->wadeDepth + 0.1f);
}

// The water probe asks only over water volumes: a lake made after the animal is seen, and one taken
// away is not.
TEST_F(AnimalMovement, the_water_level_follows_lakes_made_and_removed_after_the_animal) {
    Open({.services = false, .lake = false});
    SceneObject& wolf = Spawn("GameScene/Animal0", 40, 40, 0);
    Step();
    Animal* controller = wolf.GetComponent<Animal>();
    const Vector3 over{60, 10, 60};
    EXPECT_FALSE(controller->WaterLevel(over).has_value());

    auto& pond = SceneObject::Create("Pond");
    pond.setLayer(LayerMask::NameToLayer("Water"));
    pond.transform().setPosition({60, 2, 60});
    auto& box = pond.AddComponent<BoxCollider>();
    box.setIsTrigger(true);
    box.setSize({10, 4, 10});
    Step();
    auto level = controller->WaterLevel(over);
    ASSERT_TRUE(level.has_value());
    EXPECT_NEAR(*level, 4, 1e-3f);
    EXPECT_FALSE(controller->WaterLevel({80, 10, 80}).has_value());  // beside the pond

    DestroyImmediate(pond);
    Step();
    EXPECT_FALSE(controller->WaterLevel(over).has_value());
}

}  // namespace

namespace {

class AnimalMedia : public animal_test::AnimalWorld {
protected:
    void TearDown() override {
        InputFeed::SetKey(KeyCode::Space, false);
        InputFeed::SetKey(KeyCode::C, false);
        InputFeed::ClearAxis("Horizontal");
        AnimalWorld::TearDown();
    }
};

// The eagle takes off, climbs on Space, then is flown east over the hills while C holds it diving at the
// ground: every frame it keeps its clearance above the terrain, and it ends up skimming at that clearance
// (it really came down) without ever landing.
TEST_F(AnimalMedia, a_flying_animal_diving_at_the_ground_keeps_its_clearance_over_the_hills) {
    Open({.services = false});
    SceneObject& eagle = Spawn("GameScene/Animal3", 8, 64);
    Animal* controller = eagle.GetComponent<Animal>();
    ASSERT_NE(controller, nullptr);
    Step(3);
    controller->SetFlying(true);
    InputFeed::SetKey(KeyCode::Space, true);
    Advance(2);
    EXPECT_EQ(controller->ActiveStateID(), StateID::Fly);
    const Vector3 up = eagle.transform().position();
    EXPECT_GT(up.y, Ground(up.x, up.z) + 2.0f) << "Space climbs";

    InputFeed::SetKey(KeyCode::Space, false);
    InputFeed::SetKey(KeyCode::C, true);
    InputFeed::SetAxis("Horizontal", 1);
    float lowestClearance = 1e9f;
    for (int frame = 0; frame < 12 * 60; ++frame) {
        Step();
        const Vector3 p = eagle.transform().position();
        const float clearance = p.y - Ground(p.x, p.z);
        ASSERT_GE(clearance, 0.4f) << "frame " << frame << " at " << p.x << ", " << p.z;
        ASSERT_EQ(controller->ActiveStateID(), StateID::Fly) << "frame " << frame;
        ASSERT_FALSE(controller->Grounded()) << "frame " << frame;
        if (frame > 6 * 60) lowestClearance = std::min(lowestClearance, clearance);
    }
    EXPECT_LT(lowestClearance, 0.6f) << "held down, it flies at its clearance";
    EXPECT_GT(eagle.transform().position().x, up.x + 20) << "it flew on while skimming";
}

// The crocodile floats at the surface in the middle of the lake, dives on C down to the lake floor
// (never into it, never above the surface while under water), and on Space comes back up and swims at
// the surface again.
TEST_F(AnimalMedia, a_diver_dives_to_the_lake_floor_and_surfaces_again) {
    Open({.services = false, .lake = true});
    const float x = animal_test::kLakeCenter.x, z = animal_test::kLakeCenter.y;
    SceneObject& croc = Spawn("GameScene/Animal2", x, z);
    Animal* controller = croc.GetComponent<Animal>();
    ASSERT_TRUE(controller->CanDive());
    controller->Teleport({x, animal_test::kWaterLevel, z});
    Advance(2);
    const float surface = animal_test::kWaterLevel - controller->swimDepth;
    ASSERT_EQ(controller->ActiveStateID(), StateID::Swim);
    EXPECT_NEAR(croc.transform().position().y, surface, 0.05f);

    InputFeed::SetKey(KeyCode::C, true);
    bool dived = false;
    float deepest = 1e9f;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        Step();
        const Vector3 p = croc.transform().position();
        const float floor = Ground(p.x, p.z);
        ASSERT_GE(p.y, floor + 0.15f) << "frame " << frame;
        if (controller->ActiveStateID() == StateID::Underwater) {
            dived = true;
            ASSERT_LE(p.y, surface + 0.01f) << "frame " << frame;
        }
        deepest = std::min(deepest, p.y - floor);
    }
    EXPECT_TRUE(dived);
    EXPECT_EQ(controller->ActiveStateID(), StateID::Underwater);
    EXPECT_LT(deepest, 0.3f) << "held down, it reaches the floor";

    InputFeed::SetKey(KeyCode::C, false);
    const float low = croc.transform().position().y;
    Advance(1);
    EXPECT_NEAR(croc.transform().position().y, low, 0.05f) << "without a wish it hovers where it is";
    InputFeed::SetKey(KeyCode::Space, true);
    EXPECT_TRUE(StepUntil([&] { return controller->ActiveStateID() == StateID::Swim; }, 10 * 60));
    InputFeed::SetKey(KeyCode::Space, false);
    Advance(1);
    EXPECT_EQ(controller->ActiveStateID(), StateID::Swim);
    EXPECT_NEAR(croc.transform().position().y, surface, 0.05f);
    EXPECT_FALSE(controller->Grounded());
}

}  // namespace
