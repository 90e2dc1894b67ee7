/*
 * Moves visitors in and out of trigger boxes and checks how a GlobalFlock and a BirdsAreaTrigger
 * respond. Who enters matters: a player makes the flock's birds take off, sends a quest message
 * and sets the alert, while a pigeon is made to settle. The area trigger instead hands its
 * controller a target and takes it away again. The tests place objects directly and then step
 * frames, since the triggers respond only while the engine runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Script/Controller/BirdsAreaTrigger.h"
#include "Script/Controller/GlobalFlock.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/flock/Bird.h"
#include "packages/flock/FlockController.h"
#include "packages/quest/MessageSystem.h"
#include "packages/quest/QuestMessageEvents.h"
#include "support/EngineFixture.h"

using game::GlobalFlock;
using namespace engine;

namespace {

// A flock of six perched birds (their flight off) over a trigger box 20 wide around the origin, and a
// visitor: a kinematic sphere that walks in and out.
class BirdFlockTest : public testing_support::EngineFixture {
protected:
    // Flight starts switched off, so a bird found enabled later must have taken off. The flock
    // holds a pointer to this template, which therefore lives as long as the fixture.
    ObjectTemplate bird{"Pigeon", [](SceneObject& root) {
                            root.setTag("Pigeon");
                            root.AddComponent<flock::Bird>().setEnabled(false);
                        }};
    GlobalFlock& makeFlock(bool avoidance) {
        auto& obj = SceneObject::Create("Flock");
        auto& box = obj.AddComponent<BoxCollider>();
        // A width of 20 reaches 10 units to each side of the origin, so a visitor waiting at x =
        // 50 is well outside.
        box.setSize({20, 20, 20});
        box.setIsTrigger(true);
        obj.AddComponent<AudioSource>();
        obj.AddComponent<quest::QuestMessageEvents>().messages = {{"Reach", "Birds", {}}};
        // The fields below are filled in after the component is added, which works because the
        // birds are made only once frames run. Tests can still change the flock before their first
        // Step.
        auto& flock = obj.AddComponent<GlobalFlock>();
        flock.birdPrefab = &bird;
        flock.numBirds = 6;
        flock.playerAvoidance = avoidance;
        auto& home = SceneObject::Create("Home");
        home.transform().setPosition({3, 2, 1});
        flock.returnPos = home;
        // Registered under the fixture's address, the same key TearDown uses to remove it. The
        // callback writes to a member and must not outlive the fixture.
        quest::MessageSystem::AddListener(this, "Reach", "Birds", [this](const quest::MessageArgs&) { ++messages; });
        return flock;
    }
    SceneObject& visitor(const char* tag, int layer = 0) {
        auto& v = SceneObject::Create("Visitor");
        v.setTag(tag);
        v.setLayer(layer);
        v.transform().setPosition({50, 0, 0});
        v.AddComponent<SphereCollider>();
        // Kinematic, so gravity and contacts don't move it and it stays where a test puts it.
        v.AddComponent<Rigidbody>().setIsKinematic(true);
        return v;
    }
    void TearDown() override {
        quest::MessageSystem::RemoveAllListeners(this);
        EngineFixture::TearDown();
    }
    // The object jumps without crossing the space between, so only its start and end decide
    // whether it enters or leaves. The frames give the trigger time to notice.
    void moveTo(SceneObject& o, Vector3 p) {
        o.transform().setPosition(p);
        Step(3);
    }
    int messages = 0;
};

TEST_F(BirdFlockTest, the_flock_makes_its_birds_inside_its_flight_box) {
    auto& flock = makeFlock(true);
    flock.flightLimits = {4, 2, 3};
    Step(2);
    ASSERT_EQ(flock.allBirds.size(), 6u);
    EXPECT_EQ(flock.goalPos, (Vector3{3, 2, 1}));
    // The flock was given no sound source, so it has to find the one on its own object.
    EXPECT_EQ(flock.takeoffAud.get(), flock.sceneObject().GetComponent<AudioSource>());
    for (auto& b : flock.allBirds) {
        EXPECT_EQ(b->parent(), &flock.sceneObject());
        EXPECT_EQ(b->GetComponent<flock::Bird>()->myFlockManager.get(), &flock);
    }
}

// Each entry of the player's animal makes every bird take off and sends the take-off message again;
// leaving calls the goal back to the return point.
TEST_F(BirdFlockTest, the_players_arrival_makes_the_birds_take_off_each_time) {
    auto& flock = makeFlock(true);
    Step(2);
    auto& player = visitor("Player");
    Step(2);
    for (int visit = 1; visit <= 2; ++visit) {
        moveTo(player, {0, 0, 0});
        EXPECT_TRUE(flock.playerAlert);
        EXPECT_EQ(messages, visit);
        for (auto& b : flock.allBirds) EXPECT_TRUE(b->GetComponent<flock::Bird>()->enabled());
        // A goal moved away by hand makes the return visible; otherwise the check after leaving
        // could pass on a goal that had never changed.
        flock.goalPos = {9, 9, 9};
        moveTo(player, {50, 0, 0});
        EXPECT_FALSE(flock.playerAlert);
        EXPECT_EQ(flock.goalPos, (Vector3{3, 2, 1}));
    }
}

TEST_F(BirdFlockTest, a_flock_with_no_messages_still_takes_off_and_sends_nothing) {
    auto& flock = makeFlock(true);
    // Emptied but not removed: the flock still finds the component and must cope with a list that
    // has no first entry.
    flock.sceneObject().GetComponent<quest::QuestMessageEvents>()->messages.clear();
    Step(2);
    auto& player = visitor("Player");
    moveTo(player, {0, 0, 0});
    EXPECT_TRUE(flock.playerAlert);
    EXPECT_EQ(messages, 0);
}

TEST_F(BirdFlockTest, without_player_avoidance_the_trigger_does_nothing_and_the_goal_wanders) {
    auto& flock = makeFlock(false);
    Step(2);
    auto& player = visitor("Player");
    moveTo(player, {0, 0, 0});
    EXPECT_FALSE(flock.playerAlert);
    EXPECT_EQ(messages, 0);
    for (auto& b : flock.allBirds) EXPECT_FALSE(b->GetComponent<flock::Bird>()->enabled());
    // At 50 in 10,000 per frame the goal moves about once in 200 frames.
    const Vector3 start = flock.goalPos;
    // The chance of no move in 4000 frames is 0.995 to the power of 4000, about two in a billion,
    // so the random goal hardly ever fails this.
    EXPECT_TRUE(StepUntil([&] { return !(flock.goalPos == start); }, 4000));
}

TEST_F(BirdFlockTest, a_bird_that_reaches_the_flock_settles_and_stops_flying) {
    auto& flock = makeFlock(true);
    Step(2);
    auto& pigeon = visitor("Pigeon");
    // Unlike the flock's own birds this one starts with its flight on, so finding it off shows
    // that the trigger made it settle.
    auto& flight = pigeon.AddComponent<flock::Bird>();
    pigeon.AddComponent<Animator>();
    moveTo(pigeon, {0, 0, 0});
    EXPECT_FALSE(flight.enabled());
    EXPECT_FALSE(flock.playerAlert);
}

TEST_F(BirdFlockTest, an_area_points_its_controller_at_the_animal_of_a_watched_collider_only) {
    auto& area = SceneObject::Create("Area");
    auto& box = area.AddComponent<BoxCollider>();
    box.setSize({10, 10, 10});
    box.setIsTrigger(true);
    auto& controller = SceneObject::Create("Gulls").AddComponent<flock::FlockController>();
    auto& trigger = area.AddComponent<game::BirdsAreaTrigger>();
    trigger.controller = controller;
    // A bit mask, not a layer number: 1 << 11 is 2048 and matches layer 11, while layer 0 has the
    // bit 1 and is filtered out.
    trigger.tiggerLayer = 1 << 11;
    auto& outsider = visitor("Untagged", 0);
    auto& animal = SceneObject::Create("Animal");
    auto& body = visitor("Player", 11);
    // The collider sits on a child, so the target has to be the parent animal and not the object
    // that touched the box.
    body.SetParent(&animal);
    Step(2);
    moveTo(outsider, {0, 0, 0});
    EXPECT_FALSE(controller.target);
    moveTo(body, {0, 0, 0});
    EXPECT_EQ(controller.target.get(), &animal);
    moveTo(body, {50, 0, 0});
    // The outsider is still inside the box, so the target is cleared because the watched collider
    // left, not because the box is empty.
    EXPECT_FALSE(controller.target);
    // A collider on an animal's root stands for the animal itself.
    auto& root = visitor("Player", 11);
    moveTo(root, {0, 0, 0});
    EXPECT_EQ(controller.target.get(), &root);
}

}  // namespace
