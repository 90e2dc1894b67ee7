/*
 * Tests how an animal is steered: walking to a point, following an object, stopping, being frozen
 * and going around obstacles, and how its brain picks targets and a home. The fixture spawns a
 * deer in a world with terrain and keeps pointers to its control and body. Tests give an order,
 * run the simulation, and then measure positions with small tolerances. The wolf test instead
 * leaves the brain on and watches which target it hands to the control.
 */
#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/animal/AIBrain.h"
#include "packages/animal/AIControl.h"
#include "packages/animal/Animal.h"
#include "packages/animal/AnimalWorld.h"

using namespace engine;
using animal::AIControl;

namespace {

// A deer with its brain off, so only the tests steer it.
class AIControlled : public animal_test::AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        Open({.services = false});
        deer = &Spawn("Enemy/Deer", 30, 40);
        Step(2);
        deer->GetComponent<animal::AIBrain>()->setEnabled(false);
        control = deer->GetComponent<AIControl>();
        rb = deer->GetComponent<Rigidbody>();
    }
    // Goals are given with a height of 0 while the animal stands on the terrain, so height is left
    // out of the distance.
    float FlatDistanceTo(Vector3 p) const {
        Vector3 d = deer->transform().position() - p;
        d.y = 0;
        return d.magnitude();
    }
    SceneObject* deer = nullptr;
    AIControl* control = nullptr;
    Rigidbody* rb = nullptr;
};

TEST_F(AIControlled, it_walks_to_a_destination_over_the_terrain_and_stops_there) {
    const Vector3 goal{90, 0, 80};
    int arrivals = 0;
    control->OnTargetArrived.AddListener([&] { ++arrivals; });
    control->SetDestination(goal);
    ASSERT_TRUE(StepUntil([&] { return control->HasArrived(); }, 60 * 60));
    EXPECT_LE(FlatDistanceTo(goal), control->stoppingDistance + 0.2f);
    const Vector3 stopped = deer->transform().position();
    // Sixty more steps reveal both drifting after the stop and a repeated arrival event.
    Step(60);
    EXPECT_LT(Vector3::Distance(stopped, deer->transform().position()), 0.2f);
    EXPECT_EQ(arrivals, 1);
    // The small allowance is for contact with the ground; anything lower means the animal has sunk
    // into the terrain.
    EXPECT_GE(stopped.y, Ground(stopped.x, stopped.z) - 0.05f);
}

TEST_F(AIControlled, it_follows_a_moving_target) {
    auto& bait = SceneObject::Create("Bait");
    bait.transform().setPosition({60, 0, 40});
    control->SetTarget(&bait);
    Advance(4);
    // The target moves while the deer is under way, so arriving at the old place would fail the
    // distance check, which uses the bait's current position.
    bait.transform().setPosition({30, 0, 90});
    ASSERT_TRUE(StepUntil([&] { return control->HasArrived(); }, 60 * 60));
    EXPECT_LE(FlatDistanceTo(bait.transform().position()), control->stoppingDistance + 0.2f);
}

TEST_F(AIControlled, clearing_the_target_stops_it_where_it_is) {
    auto& bait = SceneObject::Create("Bait");
    bait.transform().setPosition({100, 0, 40});
    control->SetTarget(&bait);
    Advance(2);
    control->ClearTarget();
    EXPECT_EQ(control->Target(), nullptr);
    // Gives the deer a few steps to come to rest before its position is taken as the reference.
    Step(10);
    const Vector3 at = deer->transform().position();
    Advance(2);
    EXPECT_LT(FlatDistanceTo(at), 0.1f);
}

// Frozen holds the animal completely (constraint mask 126) and stops it; released, only the tilt
// axes stay frozen (80) and it waits for a new order.
TEST_F(AIControlled, frozen_holds_the_animal_in_place_and_release_frees_it) {
    control->SetDestination({100, 0, 100});
    Advance(1);
    control->Frozen(true);
    EXPECT_TRUE(control->isFrozen);
    EXPECT_EQ(rb->constraints(), 126);
    EXPECT_FALSE(control->IsMoving());
    const Vector3 at = deer->transform().position();
    // An order given while frozen is discarded, not kept for later: after the release the deer
    // still stands until it gets a new one.
    control->SetDestination({100, 0, 100});
    Advance(2);
    EXPECT_LT(Vector3::Distance(at, deer->transform().position()), 0.05f) << "frozen, an order does not move it";
    control->Frozen(false);
    EXPECT_FALSE(control->isFrozen);
    // 80 is 64 + 16, so the release clears 2, 4, 8 and 32 from the mask of 126.
    EXPECT_EQ(rb->constraints(), 80);
    Advance(1);
    EXPECT_LT(Vector3::Distance(at, deer->transform().position()), 0.05f) << "released, it waits";
    control->SetDestination({100, 0, 100});
    Advance(2);
    EXPECT_GT(Vector3::Distance(at, deer->transform().position()), 1.0f);
}

// A wall stands between the deer and where it is sent; on the baked navigation mesh it walks around.
TEST_F(AIControlled, on_a_navigation_mesh_it_walks_around_an_obstacle) {
    auto& wall = SceneObject::Create("Wall");
    wall.setLayer(LayerMask::NameToLayer("Tree"));
    // The wall is centred on the straight line from the deer at (30, 40) to the goal at (70, 40).
    // At 40 units long it covers z from 20 to 60, so the deer must go round one end, which makes
    // the way at least about 56 units instead of 40.
    const Vector3 centre{50, Ground(50, 40) + 2, 40};
    wall.transform().setPosition(centre);
    wall.AddComponent<BoxCollider>().setSize({2, 8, 40});
    auto terrain = Terrain::activeTerrain();
    NavMeshBuildSettings settings;
    settings.agentRadius = 0.6f;
    settings.cellSize = 0.5f;
    // The bake is told about the wall separately from the collider, so centre and size here must
    // match it. Otherwise the path and the physical obstacle would disagree.
    auto data = NavMesh::Bake(settings, terrain->terrainData().get(), terrain->GetPosition(), {},
                              {{centre, {2, 8, 40}, Quaternion{}}});
    ASSERT_NE(data, nullptr);
    NavMesh::SetActive(data);
    const Vector3 goal{70, 0, 40};
    control->SetDestination(goal);
    ASSERT_TRUE(StepUntil([&] { return control->HasArrived(); }, 90 * 60));
    EXPECT_LE(FlatDistanceTo(goal), control->stoppingDistance + 0.2f);
    // The active mesh is set through a static call, so it is cleared to keep later tests from
    // walking on it.
    NavMesh::SetActive(nullptr);
}

// An aggressive creature chases the player's animal once it is within its look range, and bites it.
TEST_F(AIControlled, an_aggressive_brain_chases_and_attacks_the_player_within_its_look_range) {
    SceneObject& wolf = Spawn("Enemy/Wolf", 40, 40);
    SceneObject& target = SceneObject::Create("Target");
    target.setTag("Player");
    target.transform().setPosition({40, Ground(40, 60), 60});
    auto* brain = wolf.GetComponent<animal::AIBrain>();
    brain->wanderRadius = 1;  // it stays by (40, 40), so only the look range decides what it sees
    auto* wolfControl = wolf.GetComponent<AIControl>();
    // With a wander radius of 1 the wolf stays roughly 19 to 21 units from the target, so three
    // seconds give it time to react wrongly. Moving the target to 10 units then brings it into
    // range.
    Advance(3);
    EXPECT_NE(wolfControl->Target(), &target) << "20 units away: out of its look range";
    target.transform().setPosition({40, Ground(40, 50), 50});
    Advance(1);
    EXPECT_EQ(wolfControl->Target(), &target);
    int attacks = 0;
    wolf.GetComponent<animal::Animal>()->OnModeStart.AddListener([&](int mode) {
        // Other modes also raise this event, so only the attack is counted. More than one shows
        // that the wolf keeps biting.
        if (mode == animal::ModeID::Attack1) ++attacks;
    });
    Advance(6);
    EXPECT_GT(attacks, 1);
    EXPECT_LE(Vector3::Distance(wolf.transform().position(), target.transform().position()), brain->attackRange + 0.3f);
}

}  // namespace

namespace {

// A pooled creature placed anew by a teleport wanders around its new place, not the old one.
TEST_F(AIControlled, a_teleport_moves_where_the_brain_wanders) {
    auto* brain = deer->GetComponent<animal::AIBrain>();
    const Vector3 there{80, 0, 70};
    // The brain is switched off in SetUp and no step follows, so the home has to move within the
    // teleport call itself.
    deer->GetComponent<animal::Animal>()->Teleport({there.x, Ground(there.x, there.z), there.z});
    EXPECT_NEAR(brain->home.x, there.x, 1e-4f);
    EXPECT_NEAR(brain->home.z, there.z, 1e-4f);
}

}  // namespace
