/*
 * Checks a creature's statistics, death countdown, heading, dormancy and start-up state. The tests
 * of StatusUpdate queue creatures with Place, load them with Build, fetch them by name and then
 * Hold them, so that only the explicit calls advance them. The tests of dormancy and of a missing
 * manager leave the creature to the engine and use Step instead. Hooks such as setupManager and
 * extras must be set before Build, because the scene is made from them there.
 */
#include <gtest/gtest.h>

#include "CreatureWorld.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace {

using creature_test::CreatureWorld;
using game::CreatureAI;

class CreatureAIStatus : public CreatureWorld {};

// The vital tick as a table: what one tick changes for each kind of creature where it stands.
struct TickCase {
    const char* name;
    bool canSwim, canWalk, moving, onWater, inWater;
    float water, food, stamina, health;      // before
    float eWater, eFood, eStamina, eHealth;  // after one tick
};

TEST_F(CreatureAIStatus, one_vital_tick_changes_the_statistics_by_the_creatures_kind_and_element) {
    // The health column adds up separate effects. The walker in water ends at 50 + 0.1 - 1 = 49.1,
    // and without food the 0.1 is lost instead of gained, which gives 48.9. In the last row health
    // would fall below zero (0.5 + 0.1 - 1), so it stops at 0, and the food drops from 50 to 0
    // with it.
    const TickCase cases[] = {
        {"walker standing", false, true, false, false, false, 50, 50, 50, 50, 50, 50, 50, 50.1f},
        {"walker moving", false, true, true, false, false, 50, 50, 50, 50, 49.99f, 49.99f, 49.99f, 50.1f},
        {"walker in water", false, true, false, false, true, 50, 50, 50, 50, 50, 50, 49, 49.1f},
        {"walker in water with no food", false, true, false, false, true, 50, 0, 50, 50, 50, 0, 49, 48.9f},
        {"swimmer at the surface", true, false, true, true, false, 50, 50, 50, 50, 51, 49.99f, 51, 50.1f},
        {"swimmer on land that walks", true, true, false, false, false, 50, 50, 50, 50, 49.99f, 50, 49.99f, 50.1f},
        {"stranded swimmer", true, false, false, false, false, 50, 50, 50, 50, 49, 50, 49, 49.1f},
        {"full creature stays full", false, true, false, false, false, 100, 100, 100, 100, 100, 100, 100, 100},
        {"a tick that kills empties the statistics", false, true, true, false, true, 0.005f, 50, 0.5f, 0.5f, 0, 0, 0, 0},
    };
    // The index comes from the distance between the element and the start of the array, so c must
    // stay a reference; a copy would have another address. The nine creatures stand at x = 40, 60
    // and so on up to 200, inside the 256-unit terrain.
    for (const TickCase& c : cases) Place(c.name, 40 + 20 * static_cast<float>(&c - cases), 128);
    Build();
    for (const TickCase& c : cases) {
        CreatureAI& a = Creature(c.name);
        Hold(a);
        a.CanSwim = c.canSwim;
        a.CanWalk = c.canWalk;
        a.IsOnWater = c.onWater;
        a.IsInWater = c.inWater;
        a.Water = c.water;
        a.Food = c.food;
        a.Stamina = c.stamina;
        a.Health = c.health;
        // The tick learns whether the creature moves from the animator's "Move" value, not from a
        // field of the creature.
        a.anm->SetInteger("Move", c.moving ? 1 : 0);
        // With the counter at 50 the very next update is a tick, and the tick sets it back to 0,
        // as checked below.
        a.loop = 50;
        a.StatusUpdate();
        // The smallest change in the table is 0.01, so this tolerance still tells a tick from no
        // tick.
        EXPECT_NEAR(a.Water, c.eWater, 1e-4) << c.name;
        EXPECT_NEAR(a.Food, c.eFood, 1e-4) << c.name;
        EXPECT_NEAR(a.Stamina, c.eStamina, 1e-4) << c.name;
        EXPECT_NEAR(a.Health, c.eHealth, 1e-4) << c.name;
        EXPECT_EQ(a.loop, 0) << c.name;
    }
}

TEST_F(CreatureAIStatus, a_creature_ticks_on_the_step_after_loop_50_and_then_every_51_steps) {
    Place("A", 128, 128);
    Build();
    CreatureAI& a = Creature("A");
    Hold(a);
    a.IsInWater = true;  // a non-swimmer in water loses a point of stamina per tick
    a.loop = 50;
    std::vector<int> ticks;
    // Step 1 ticks and puts loop back to 0. The next 50 steps count it up to 50 and the one after
    // ticks again, so ticks fall on 1, 52 and 103; the next would be 154, past the end of the run.
    for (int step = 1; step <= 110; ++step) {
        const float before = a.Stamina;
        a.StatusUpdate();
        // A drop in stamina is taken as the sign of a tick, so stamina must stay above zero for
        // all three.
        if (a.Stamina < before) ticks.push_back(step);
    }
    EXPECT_EQ(ticks, (std::vector<int>{1, 52, 103}));
}

TEST_F(CreatureAIStatus, a_dead_creature_is_removed_and_unregistered_10001_steps_after_its_countdown_starts) {
    Place("A", 128, 128);
    Place("B", 160, 128);
    Build();
    CreatureAI& a = Creature("A");
    Hold(a);
    a.Health = 0;
    // A leftover count shows that the update which first finds the creature dead restarts the
    // countdown at 0 and does not go on from 4000.
    a.behaviorCount = 4000;
    a.StatusUpdate();
    EXPECT_EQ(a.behavior, "Dead");
    EXPECT_EQ(a.behaviorCount, 0);
    EXPECT_EQ(a.Water + a.Food + a.Stamina, 0);
    // The update above started the count, so these 10000 bring it just to the limit, and the
    // single call after them goes past it.
    for (int i = 0; i < 10000; ++i) a.StatusUpdate();
    EXPECT_FALSE(a.sceneObject().destroyRequested());
    a.StatusUpdate();
    EXPECT_TRUE(a.sceneObject().destroyRequested());
    // No Step runs in between, so the creature leaves the list in the same update that requests
    // its destruction.
    ASSERT_EQ(Manager().creaturesList.size(), 1u);
    EXPECT_EQ(Manager().creaturesList[0]->name(), "B");
}

TEST_F(CreatureAIStatus, corpses_stay_for_ever_when_the_delay_is_zero) {
    setupManager = [](game::ManagerAI& m) { m.TimeAfterDead = 0; };
    Place("A", 128, 128);
    Build();
    CreatureAI& a = Creature("A");
    Hold(a);
    a.Health = 0;
    // An arbitrary count that must still be there after 20000 updates: with a delay of zero the
    // countdown neither restarts nor advances.
    a.behaviorCount = 3;
    for (int i = 0; i < 20000; ++i) a.StatusUpdate();
    EXPECT_FALSE(a.sceneObject().destroyRequested());
    EXPECT_EQ(a.behaviorCount, 3);
}

TEST_F(CreatureAIStatus, turn_wraps_into_0_to_360) {
    Place("A", 128, 128);
    Build();
    CreatureAI& a = Creature("A");
    Hold(a);
    // A value outside the range is set to the opposite edge and the excess is not carried over:
    // 361 becomes 0, not 1, and -0.5 becomes 359.9999, not 359.5. The upper end itself, 360,
    // already counts as outside.
    for (auto [in, out] : {std::pair{361.0f, 0.0f}, {360.0f, 0.0f}, {-0.5f, 359.9999f}, {200.0f, 200.0f}}) {
        a.anm->SetFloat("Turn", in);
        a.StatusUpdate();
        EXPECT_FLOAT_EQ(a.anm->GetFloat("Turn"), out) << in;
    }
}

// The camera looks away from the creature, so only its distance decides.
TEST_F(CreatureAIStatus, an_unseen_creature_goes_dormant_beyond_100_units_and_wakes_when_the_camera_comes_near) {
    cameraAt = {128, 10, 128};
    cameraLooksAt = {128, 10, 0};
    setupManager = [](game::ManagerAI& m) { m.RealtimeGame = false; };
    // Standing still (no animation, body asleep) while the status update goes on.
    Place("A", 128, 128, 0, [](CreatureAI& a) { a.AnimSpeed = 0; });
    Build();
    CreatureAI& a = Creature("A");
    engine::Transform& cam = engine::Camera::main()->transform();
    const engine::Vector3 c = a.transform().position();

    // Only the position changes, so the camera keeps looking toward -z with the creature behind
    // it. At exactly 100 units the creature is still active; 0.01 further it is not.
    cam.setPosition(c + engine::Vector3{0, 0, -100});
    Step(2);
    EXPECT_FALSE(a.IsVisible);
    EXPECT_TRUE(a.IsActive);
    cam.setPosition(c + engine::Vector3{0, 0, -100.01f});
    Step(2);
    EXPECT_FALSE(a.IsActive);
    EXPECT_TRUE(a.body->IsSleeping());
    EXPECT_EQ(a.anm->cullingMode, engine::AnimatorCullingMode::CullCompletely);
    // Dormant: the statistics stay as they are.
    a.Water = 40;
    Step(200);
    EXPECT_EQ(a.Water, 40);

    cam.setPosition(c + engine::Vector3{0, 0, -30});
    Step(2);
    EXPECT_TRUE(a.IsActive);
    EXPECT_EQ(a.anm->cullingMode, engine::AnimatorCullingMode::AlwaysAnimate);
}

TEST_F(CreatureAIStatus, a_creature_present_at_start_whose_name_ends_with_clone_is_destroyed_not_registered) {
    Place("Spinosaurus(Clone)", 100, 128);
    Place("Spinosaurus", 150, 128);
    Build();
    ASSERT_EQ(Manager().creaturesList.size(), 1u);
    EXPECT_EQ(Manager().creaturesList[0]->name(), "Spinosaurus");
    // Creature also finds switched-off creatures, so the exception means that the object is gone
    // and not merely disabled.
    EXPECT_THROW(Creature("Spinosaurus(Clone)"), std::runtime_error);
}

TEST_F(CreatureAIStatus, the_manager_turns_layer_numbers_into_masks_and_caches_the_terrain) {
    Build();
    game::ManagerAI& m = Manager();
    // Layer number 8 becomes the single-bit mask 256, and 9 becomes 512.
    EXPECT_EQ(m.walkableLayer, 1 << 8);
    EXPECT_EQ(m.treeLayer, 1 << 9);
    EXPECT_EQ(m.waterLayer, 4);
    ASSERT_TRUE(m.t);
    // This is the heightmap resolution that Build gives the terrain.
    EXPECT_EQ(m.tres, 129);
}

// Its half length is its own, whichever way it faces when it wakes.
TEST_F(CreatureAIStatus, a_creature_measures_itself_when_it_wakes) {
    Place("A", 128, 128, 0, {}, 1.5f);
    Place("Sideways", 60, 128, 90);
    Build();
    // At a yaw of 90 a box aligned to the world would have its x and z sizes swapped; these are
    // taken along the creature's own axes.
    EXPECT_NEAR(Creature("Sideways").boxscale.z, 6.5f, 1e-3);
    EXPECT_NEAR(Creature("Sideways").boxscale.x, 1.6f, 1e-3);
    // The heading it is turned to starts as its own, so it does not swing round when it sets off.
    EXPECT_NEAR(Creature("Sideways").anm->GetFloat("Turn"), 90, 0.5f);
    CreatureAI& a = Creature("A");
    EXPECT_FLOAT_EQ(a.Size, 1.5f);
    EXPECT_NEAR(a.withersSize, 6, 1e-3);        // the back bone 4 units up, scaled
    EXPECT_NEAR(a.boxscale.z, 6.5f * 1.5f, 1e-3);  // half the model's length
    EXPECT_EQ(a.specie, "Rex");
    EXPECT_FLOAT_EQ(a.ang_t, 0.035f);
    EXPECT_TRUE(Logged(engine::LogLevel::Info, " == Armature"));
}

// A creature needs its manager on the main camera; without one it says so and stays off.
TEST_F(CreatureAIStatus, a_creature_without_a_manager_logs_an_error_and_switches_itself_off) {
    // Build calls extras after the camera and manager exist but before it makes the creatures, so
    // this one never has a manager to find.
    extras = [] { engine::DestroyImmediate(*engine::FindObjectOfType<game::ManagerAI>(true)); };
    Place("Lonely", 128, 128);
    Build();
    Step(2);
    CreatureAI& a = Creature("Lonely");
    EXPECT_FALSE(a.enabled());
    EXPECT_TRUE(Logged(engine::LogLevel::Error,
                       "CreatureAI: creature 'Lonely' is switched off: it has no ManagerAI on the main camera"));
}

}  // namespace
