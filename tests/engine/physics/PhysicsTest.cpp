/*
 * Builds small scenes, steps them through simulated time and checks what a script can observe:
 * callbacks, contact data, query hits and transforms. A typical test makes objects with StaticBox
 * and Ball, hangs a Recorder on those it wants to listen to, moves time on with Advance or Step,
 * and then reads the recorded events. Order matters, because a moved transform reaches the physics
 * world in a later step or through SyncTransforms, not at once. Layer names and the layer
 * collision matrix are reached through static calls and outlive a single test, so tests that
 * change the matrix use a fixture that puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGenerator.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Writes down every physics callback its object receives, as "Kind:OtherObjectName".
class Recorder : public Behaviour {
public:
    // Kept in order of arrival, so front() and back() tell which callback came first and last.
    std::vector<std::string> events;
    // Copies of the collision records, readable after the callback has returned. Triggers add
    // nothing here, so an index into this list does not match one into events once an object hears
    // both kinds.
    std::vector<Collision> collisions;
    // Optional hook, run after the event has been written down. A hook that destroys the partner
    // therefore cannot lose the entry that led to it.
    std::function<void(const Collision&)> onStay;
    std::function<void()> onTriggerEnter;

    // Compares whole strings, so counting "CollisionExit:Ball" does not take in
    // "CollisionExit:Ball0".
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    void OnTriggerEnter(Collider& c) override {
        events.push_back("TriggerEnter:" + c.sceneObject().name());
        if (onTriggerEnter) onTriggerEnter();
    }
    void OnTriggerStay(Collider& c) override { events.push_back("TriggerStay:" + c.sceneObject().name()); }
    void OnTriggerExit(Collider& c) override { events.push_back("TriggerExit:" + c.sceneObject().name()); }
    void OnCollisionEnter(const Collision& c) override { record("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override {
        record("CollisionStay", c);
        if (onStay) onStay(c);
    }
    void OnCollisionExit(const Collision& c) override { record("CollisionExit", c); }

private:
    // A record without a game object is written as "?". A test that counts an exit by the
    // partner's name after destroying it therefore also proves that the record could still name
    // it.
    void record(const char* kind, const Collision& c) {
        events.push_back(std::string(kind) + ":" + (c.gameObject ? c.gameObject->name() : "?"));
        collisions.push_back(c);
    }
};

// Scene helpers for the tests below. Shapes are centred on their object's position: a box of
// height 1 at y = -0.5 has its top at y = 0, and a ball of radius 0.5 resting on it has its centre
// at y = 0.5, the height many tests expect.
class PhysicsTest : public testing_support::EngineFixture {
protected:
    // Gives the object a collider and no Rigidbody, which is what makes it static. Adding a
    // Rigidbody to it later turns it into a simulated body.
    SceneObject& StaticBox(const std::string& name, Vector3 position, Vector3 size, int layer = 0) {
        SceneObject& o = SceneObject::Create(name);
        o.setLayer(layer);
        o.transform().setPosition(position);
        o.AddComponent<BoxCollider>().setSize(size);
        return o;
    }
    // The body is dynamic and falls under gravity from the first step. Tests that need it to stay
    // in place turn gravity off, make it kinematic or put it to sleep.
    SceneObject& Ball(const std::string& name, Vector3 position, float radius = 0.5f, int layer = 0) {
        SceneObject& o = SceneObject::Create(name);
        o.setLayer(layer);
        o.transform().setPosition(position);
        o.AddComponent<SphereCollider>().setRadius(radius);
        o.AddComponent<Rigidbody>();
        return o;
    }
    PhysicsWorld& world() { return rt().Service<PhysicsWorld>(); }
};

// Compares two separate readings of the same ground: the collider hit by a ray and the height
// sampled by Terrain. They agree inside the cells only if both split a cell into triangles along
// the same diagonal.
TEST_F(PhysicsTest, ray_cast_down_onto_a_terrain_meets_the_sampled_height_everywhere) {
    TerrainGenSettings settings;
    settings.seed = 7;
    settings.resolution = 33;
    settings.size = {64, 30, 48};
    settings.baseHeight = 4;
    settings.hills = {12, 20, 14};
    auto data = TerrainGenerator::Generate(settings);
    SceneObject& t = SceneObject::Create("Terrain");
    t.transform().setPosition({10, -5, 20});
    t.AddComponent<Terrain>().setTerrainData(data);
    t.AddComponent<TerrainCollider>();
    Terrain& terrain = *t.GetComponent<Terrain>();

    // A resolution of 33 samples makes 32 cells a side, so a cell is 64 / 32 = 2 wide in x and 48
    // / 32 = 1.5 in z.
    const float dx = settings.size.x / 32, dz = settings.size.z / 32;
    int checked = 0;
    // Grid samples, and points inside cells on both sides of each cell's diagonal.
    for (float ox : {0.0f, 0.3f, 0.8f})
        for (float oz : {0.0f, 0.6f, 0.1f})
            for (int z = 0; z < 32; ++z)
                for (int x = 0; x < 32; ++x) {
                    // For cell (3, 4) with offsets 0.3 and 0.6 this gives x = 10 + 3.3 * 2 = 16.6
                    // and z = 20 + 4.6 * 1.5 = 26.9. The largest offset is 0.8, so the last cell
                    // is left at 31.8 and no ray falls beside the terrain.
                    Vector3 p{10 + (static_cast<float>(x) + ox) * dx, 100, 20 + (static_cast<float>(z) + oz) * dz};
                    auto hit = Physics::Raycast(p, Vector3::down(), 200);
                    ASSERT_TRUE(hit) << x << "," << z;
                    // SampleHeight is relative to the terrain object, which stands at y = -5,
                    // while the ray's hit point is in world space.
                    float expected = terrain.SampleHeight(p) + terrain.GetPosition().y;
                    ASSERT_NEAR(hit->point.y, expected, 2e-3f) << x << "+" << ox << "," << z << "+" << oz;
                    // On a grid sample no interpolation is involved, so the stored height itself
                    // is checked. This would show an error that the collider and SampleHeight have
                    // in common.
                    if (ox == 0 && oz == 0) ASSERT_NEAR(hit->point.y, data->GetHeight(x, z) - 5, 2e-3f);
                    ASSERT_GT(hit->normal.y, 0);
                    ++checked;
                }
    // Three x offsets times three z offsets over 32 * 32 cells. The count proves that the loops
    // really ran over the whole terrain.
    EXPECT_EQ(checked, 9 * 32 * 32);
}

TEST_F(PhysicsTest, trigger_reports_enter_and_exit_once_each_as_a_body_passes_through) {
    SceneObject& gate = StaticBox("Gate", {0, 0, 0}, {1, 4, 4});
    gate.GetComponent<BoxCollider>()->setIsTrigger(true);
    auto& gateLog = gate.AddComponent<Recorder>();
    SceneObject& ball = Ball("Ball", {-5, 0, 0});
    auto& ballLog = ball.AddComponent<Recorder>();
    auto& rb = *ball.GetComponent<Rigidbody>();
    rb.setUseGravity(false);
    // In 3 seconds at speed 5 the ball goes from x = -5 to about x = 10. The gate is 1 thick and
    // the ball's radius is 0.5, so they overlap while the centre is between -1 and 1, about 0.4
    // seconds, which leaves room for stays between the enter and the exit.
    rb.setVelocity({5, 0, 0});

    Advance(3);
    ASSERT_GT(ball.transform().position().x, 5);
    // Both sides of the pair must hear the same story, each naming the other. Checking front() and
    // back() as well as the counts catches a stay sent before the enter or after the exit.
    for (auto* log : {&gateLog, &ballLog}) {
        std::string other = log == &gateLog ? "Ball" : "Gate";
        EXPECT_EQ(log->Count("TriggerEnter:" + other), 1);
        EXPECT_EQ(log->Count("TriggerExit:" + other), 1);
        EXPECT_GT(log->Count("TriggerStay:" + other), 0);
        EXPECT_EQ(log->events.front(), "TriggerEnter:" + other);
        EXPECT_EQ(log->events.back(), "TriggerExit:" + other);
        // rfind with position 0 is a starts-with test: a trigger pair must send no collision
        // callback of any kind.
        EXPECT_EQ(std::count_if(log->events.begin(), log->events.end(),
                                [](auto& e) { return e.rfind("Collision", 0) == 0; }),
                  0);
    }
}

TEST_F(PhysicsTest, trigger_carried_by_a_body_reports_to_the_body_object_and_ignores_its_own_colliders) {
    SceneObject& tree = StaticBox("Tree", {5, 0, 0}, {1, 4, 1});
    auto& treeLog = tree.AddComponent<Recorder>();
    SceneObject& creature = SceneObject::Create("Creature");
    creature.AddComponent<BoxCollider>().setSize({2, 2, 2});
    creature.AddComponent<Rigidbody>().setIsKinematic(true);
    auto& bodyLog = creature.AddComponent<Recorder>();
    SceneObject& attack = SceneObject::Create("AttackTrigger", &creature);
    // The body's own box reaches to x = 1 in local space, so the trigger's centre lies on its face
    // and the two overlap all the time. That overlap must not be reported, which the zero count
    // for "TriggerEnter:Creature" checks.
    attack.transform().setLocalPosition({1, 0, 0});
    auto& trigger = attack.AddComponent<SphereCollider>();
    trigger.setIsTrigger(true);
    auto& attackLog = attack.AddComponent<Recorder>();

    // Moves 0.12 at a time from x = 0 to x = 12 with one step at each place, so the trigger enters
    // the tree, which covers x from 4.5 to 5.5, and has left it well before the end.
    for (int i = 0; i <= 100; ++i) {
        creature.transform().setPosition({static_cast<float>(i) * 0.12f, 0, 0});
        Step();
    }
    EXPECT_EQ(trigger.attachedRigidbody(), creature.GetComponent<Rigidbody>());
    // A trigger's events go to the object that holds it and to the object of the body that carries
    // it, once each. The creature's own solid box adds no trigger event with the tree.
    for (auto* log : {&bodyLog, &attackLog}) {
        EXPECT_EQ(log->Count("TriggerEnter:Tree"), 1);
        EXPECT_EQ(log->Count("TriggerExit:Tree"), 1);
        EXPECT_EQ(log->Count("TriggerEnter:Creature"), 0);
    }
    // From the tree's side the event names the object of the trigger collider, not that of the
    // body above it.
    EXPECT_EQ(treeLog.Count("TriggerEnter:AttackTrigger"), 1);
    EXPECT_EQ(treeLog.Count("TriggerExit:AttackTrigger"), 1);
    // A kinematic body and a static collider do not collide.
    EXPECT_EQ(treeLog.Count("CollisionEnter:Creature"), 0);
}

TEST(LayerMaskTest, names_numbers_and_masks_come_from_one_table) {
    struct Case {
        const char* name;
        int layer;
    };
    // Rows with -1 are names that belong to no layer, the empty name included. They have no way
    // back from number to name, so the loop checks the reverse lookup for the other rows only.
    const Case cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
                          {"WalkLayer", 8}, {"Tree", 9}, {"Animal", 10}, {"Player", 11}, {"Nothing", -1}, {"", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
    EXPECT_EQ(LayerMask::GetMask({"WalkLayer", "Water"}), (1 << 8) | (1 << 4));
    // An unknown name adds no bit to the mask. Shifting by the -1 that NameToLayer gives for it
    // would be undefined behaviour.
    EXPECT_EQ(LayerMask::GetMask({"Nothing"}), 0);
    // A layer number without a name and one past the last layer, 31, both give an empty string.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_FALSE(LayerMask::AddLayer(4, "Lava"));    // taken
    EXPECT_FALSE(LayerMask::AddLayer(40, "Lava"));   // no such layer
    EXPECT_FALSE(LayerMask::AddLayer(30, "Water"));  // name in use
    // Added layers stay in the table for the life of the process. When the tests are repeated in
    // one run "Fish" is already there, and adding it a second time would be refused.
    if (LayerMask::NameToLayer("Fish") < 0) {
        ASSERT_TRUE(LayerMask::AddLayer(31, "Fish"));
    }
    EXPECT_EQ(LayerMask::NameToLayer("Fish"), 31);
    // Layer 31 is the sign bit of an int, so the mask is compared as unsigned.
    EXPECT_EQ(static_cast<unsigned>(LayerMask::GetMask({"Fish"})), 1u << 31);
    LayerMask mask = LayerMask::GetMask({"Animal"});
    EXPECT_EQ(mask & (1 << 10), 1 << 10);
}

TEST_F(PhysicsTest, contact_normal_points_from_the_other_collider_toward_this_one) {
    SceneObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto& groundLog = ground.AddComponent<Recorder>();
    SceneObject& ball = Ball("Ball", {0, 2, 0});
    auto& ballLog = ball.AddComponent<Recorder>();

    // Long enough for the ball to fall and settle. Exactly one enter on each side means that the
    // resting contact is not broken off and begun again.
    Advance(2);
    ASSERT_EQ(ballLog.Count("CollisionEnter:Ground"), 1);
    ASSERT_EQ(groundLog.Count("CollisionEnter:Ball"), 1);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);

    // The first record is the one from the enter, which still holds the state at impact. Later
    // records come from stays, when the ball is already at rest.
    const Collision& onBall = ballLog.collisions.front();
    ASSERT_GT(onBall.contactCount(), 0);
    EXPECT_GT(onBall.GetContact(0).normal.y, 0.99f);
    EXPECT_EQ(onBall.collider.get(), ground.GetComponent<BoxCollider>());
    // The other side is a static collider, so the record has no body to name.
    EXPECT_EQ(onBall.rigidbody.get(), nullptr);
    EXPECT_EQ(onBall.GetContact(0).thisCollider.get(), ball.GetComponent<SphereCollider>());
    EXPECT_EQ(onBall.GetContact(0).otherCollider.get(), ground.GetComponent<BoxCollider>());
    EXPECT_LT(onBall.relativeVelocity.y, 0);  // the ball was falling onto the ground

    // The same contact seen from the ground: the normal is turned round, and the body and
    // transform are the ball's. A listener can thus read a record without knowing which of the two
    // came first in the physics world.
    const Collision& onGround = groundLog.collisions.front();
    EXPECT_LT(onGround.GetContact(0).normal.y, -0.99f);
    EXPECT_EQ(onGround.rigidbody.get(), ball.GetComponent<Rigidbody>());
    EXPECT_EQ(onGround.transform(), &ball.transform());
    EXPECT_NEAR(onGround.GetContact(0).point.y, 0, 0.05f);
}

TEST_F(PhysicsTest, contacts_of_a_body_name_the_child_collider_and_reach_the_body_object) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& creature = SceneObject::Create("Creature");
    creature.transform().setPosition({0, 3, 0});
    // The jaw sits 3 units to one side of the box. With rotation free, the creature could tip, and
    // the two children would no longer touch the ground together.
    creature.AddComponent<Rigidbody>().setConstraints(RigidbodyConstraints::FreezeRotation);
    auto& bodyLog = creature.AddComponent<Recorder>();
    SceneObject& root = SceneObject::Create("root", &creature);
    root.AddComponent<BoxCollider>().setSize({2, 1, 2});
    SceneObject& jaw = SceneObject::Create("jaw", &creature);
    // The jaw's lowest point is -0.25 - 0.25 = -0.5 in local space, the same as the base of the
    // box, which is 1 high.
    jaw.transform().setLocalPosition({3, -0.25f, 0});
    jaw.AddComponent<SphereCollider>().setRadius(0.25f);
    auto& jawLog = jaw.AddComponent<Recorder>();

    Advance(2);
    // The box rests on its base: the jaw hangs at the same level and touches too.
    EXPECT_NEAR(creature.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(jawLog.Count("CollisionEnter:Ground"), 1);
    // One enter for each child collider that touches, so the body's object hears two for the same
    // ground, while the jaw's object hears just its own.
    ASSERT_EQ(bodyLog.Count("CollisionEnter:Ground"), 2);
    std::vector<std::string> names;
    // A record may hold no contacts, and GetContact(0) needs at least one. thisCollider names the
    // child, although the callback arrived at the parent.
    for (auto& c : bodyLog.collisions)
        if (c.contactCount() > 0) names.push_back(c.GetContact(0).thisCollider->sceneObject().name());
    EXPECT_NE(std::find(names.begin(), names.end(), "jaw"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "root"), names.end());
    EXPECT_EQ(jaw.GetComponent<SphereCollider>()->attachedRigidbody(), creature.GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, frozen_axes_do_not_move_under_force) {
    struct Case {
        int constraints;
        bool movesX, movesY;
    };
    // Sideways motion comes from the force added below and vertical motion from gravity, so a row
    // with y free expects the ball to fall.
    const Case cases[] = {
        {RigidbodyConstraints::FreezeAll, false, false},
        {RigidbodyConstraints::FreezePosition, false, false},
        {RigidbodyConstraints::FreezePositionY, true, false},
        {RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation, false, true},
        {RigidbodyConstraints::None, true, true},
    };
    std::vector<Rigidbody*> bodies;
    // The balls stand 10 apart and their radius is 0.5, so none can touch another and each shows
    // its own constraints alone.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SceneObject& o = Ball("Ball" + std::to_string(i), {static_cast<float>(i) * 10, 10, 0});
        auto* rb = o.GetComponent<Rigidbody>();
        rb->setConstraints(cases[i].constraints);
        bodies.push_back(rb);
    }
    for (int frame = 0; frame < 60; ++frame) {
        // Force and torque are given again before each step, since one call acts for a single
        // step.
        for (auto* rb : bodies) {
            rb->AddForce({20, 0, 0});
            rb->AddTorque({0, 0, 5});
        }
        Step();
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Vector3 p = bodies[i]->transform().position();
        SCOPED_TRACE(cases[i].constraints);
        // Moving by more than 1 unit counts as moving, so a tiny drift on a frozen axis does not
        // matter and a free axis has to travel a real distance.
        EXPECT_EQ(std::fabs(p.x - static_cast<float>(i) * 10) > 1, cases[i].movesX);
        EXPECT_EQ(std::fabs(p.y - 10) > 1, cases[i].movesY);
        // The torque turns about z, so an unchanged rotation can be expected only where that axis
        // is frozen. The row that freezes position alone is left to spin.
        if (cases[i].constraints & RigidbodyConstraints::FreezeRotationZ)
            EXPECT_LT(Quaternion::Angle(bodies[i]->transform().rotation(), Quaternion::identity()), 1e-3f);
    }
}

// Puts four objects in a row along x, each differing in layer or trigger flag, and asks several
// kinds of query with the same mask and option. No step runs before the queries, so new colliders
// must be visible to them at once.
TEST_F(PhysicsTest, queries_honour_layer_masks_and_the_trigger_option) {
    const int water = LayerMask::NameToLayer("Water");
    const int animal = LayerMask::NameToLayer("Animal");
    StaticBox("Pond", {0, 0, 0}, {1, 1, 1}, water);
    SceneObject& zone = StaticBox("Zone", {5, 0, 0}, {1, 1, 1});
    zone.GetComponent<BoxCollider>()->setIsTrigger(true);
    SceneObject& deer = Ball("Deer", {10, 0, 0}, 0.5f, animal);
    // Kinematic, so that gravity cannot take the ball out of the line of the rays.
    deer.GetComponent<Rigidbody>()->setIsKinematic(true);
    StaticBox("Hidden", {15, 0, 0}, {1, 1, 1}, LayerMask::NameToLayer("Ignore Raycast"));

    using Q = QueryTriggerInteraction;
    struct Case {
        int mask;
        Q triggers;
        std::vector<std::string> ray;  // RaycastAll along +x from x = -10, nearest first
    };
    const int all = Physics::AllLayers;
    // A collider is reported if its layer is in the mask and the trigger option lets it through.
    // The last row shows both at work: every layer but Animal drops the deer yet lets in "Hidden",
    // while Ignore drops the zone. UseGlobal follows the global setting, which still admits
    // triggers here.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, Q::UseGlobal, {"Pond", "Zone", "Deer"}},
        {Physics::DefaultRaycastLayers, Q::Ignore, {"Pond", "Deer"}},
        {all, Q::Collide, {"Pond", "Zone", "Deer", "Hidden"}},
        {LayerMask::GetMask({"Water"}), Q::Collide, {"Pond"}},
        {LayerMask::GetMask({"Default"}), Q::Collide, {"Zone"}},
        {LayerMask::GetMask({"Default"}), Q::Ignore, {}},
        {~(1 << animal), Q::Ignore, {"Pond", "Hidden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        std::vector<std::string> names;
        for (auto& h : Physics::RaycastAll({-10, 0, 0}, Vector3::right(), Physics::Infinity, c.mask, c.triggers))
            names.push_back(h.collider->sceneObject().name());
        EXPECT_EQ(names, c.ray);

        auto first = Physics::Raycast({-10, 0, 0}, Vector3::right(), Physics::Infinity, c.mask, c.triggers);
        // The line ends at x = 20, beyond the far side of the last box at 15.5, so it meets the
        // same objects as the endless ray.
        auto line = Physics::Linecast({-10, 0, 0}, {20, 0, 0}, c.mask, c.triggers);
        auto sweep = Physics::SphereCast({-10, 0, 0}, 0.2f, Vector3::right(), Physics::Infinity, c.mask, c.triggers);
        ASSERT_EQ(first.has_value(), !c.ray.empty());
        ASSERT_EQ(line.has_value(), !c.ray.empty());
        ASSERT_EQ(sweep.has_value(), !c.ray.empty());
        // The three results are empty here, as just asserted, and must not be dereferenced.
        if (c.ray.empty()) continue;
        EXPECT_EQ(first->collider->sceneObject().name(), c.ray.front());
        EXPECT_EQ(line->collider->sceneObject().name(), c.ray.front());
        EXPECT_EQ(sweep->collider->sceneObject().name(), c.ray.front());

        std::vector<std::string> overlapped;
        // The sphere reaches from x = -12.5 to 27.5 and so covers all four objects. An overlap has
        // no nearest-first order to rely on, so both lists are sorted before they are compared.
        for (Collider* col : Physics::OverlapSphere({7.5f, 0, 0}, 20, c.mask, c.triggers))
            overlapped.push_back(col->sceneObject().name());
        std::sort(overlapped.begin(), overlapped.end());
        std::vector<std::string> expected = c.ray;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(overlapped, expected);
    }

    auto hit = Physics::Raycast({-10, 0, 0}, Vector3::right());
    ASSERT_TRUE(hit);
    // The near face of the pond is at x = -0.5, which is 9.5 from the start. A ray of length 9.4
    // must therefore miss it.
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, -0.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({-10, 0, 0}, Vector3::right(), 9.4f));
    // A direction of zero length gives no hit and no error.
    EXPECT_FALSE(Physics::Raycast({-10, 0, 0}, Vector3::zero()));
    // A length of 15 ends at x = 5: past the zone's face at 4.5, short of the deer's at 9.5, hence
    // two hits.
    EXPECT_EQ(Physics::RaycastAll({-10, 0, 0}, Vector3::right(), 15).size(), 2u);
    auto ballHit = Physics::Raycast({10, 5, 0}, Vector3::down());
    ASSERT_TRUE(ballHit);
    EXPECT_EQ(ballHit->rigidbody.get(), deer.GetComponent<Rigidbody>());
    EXPECT_EQ(ballHit->transform(), &deer.transform());

    // Turns the global setting off. The default option follows it, so the zone drops out and the
    // pond and the deer remain.
    Physics::setQueriesHitTriggers(false);
    auto noTrigger = Physics::RaycastAll({-10, 0, 0}, Vector3::right());
    EXPECT_EQ(noTrigger.size(), 2u);
}

TEST_F(PhysicsTest, casts_starting_inside_a_collider_do_not_report_it) {
    StaticBox("Wall", {0, 0, 0}, {2, 2, 2});
    StaticBox("Far", {10, 0, 0}, {2, 2, 2});
    auto ray = Physics::Raycast({0, 0, 0}, Vector3::right());
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->collider->sceneObject().name(), "Far");
    auto sweep = Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::right());
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->collider->sceneObject().name(), "Far");
    // The near face of the far box is at x = 9, and the sphere touches it when its centre is 0.5
    // before that, at 8.5. The distance is how far the centre travels, not where the surface is.
    EXPECT_NEAR(sweep->distance, 8.5f, 0.05f);
}

TEST_F(PhysicsTest, destroying_a_body_mid_contact_gives_its_partners_an_exit) {
    SceneObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto& groundLog = ground.AddComponent<Recorder>();
    // The zone fills y from 0 to 1, where the ball comes to rest, so the ball has a solid contact
    // and a trigger overlap open at the same time when it is destroyed.
    SceneObject& zone = StaticBox("Zone", {0, 0.5f, 0}, {4, 1, 4});
    zone.GetComponent<BoxCollider>()->setIsTrigger(true);
    auto& zoneLog = zone.AddComponent<Recorder>();
    SceneObject& ball = Ball("Ball", {0, 0.6f, 0});
    Advance(1);
    ASSERT_EQ(groundLog.Count("CollisionEnter:Ball"), 1);
    ASSERT_EQ(zoneLog.Count("TriggerEnter:Ball"), 1);
    const int objects = world().objectCount();

    Destroy(ball);
    Step();
    EXPECT_EQ(groundLog.Count("CollisionExit:Ball"), 1);
    EXPECT_EQ(zoneLog.Count("TriggerExit:Ball"), 1);
    EXPECT_EQ(world().objectCount(), objects - 1);
    // Runs on to show that the exit is not sent again and that no stay follows it.
    Advance(0.5f);
    EXPECT_EQ(groundLog.Count("CollisionExit:Ball"), 1);
    EXPECT_EQ(groundLog.events.back(), "CollisionExit:Ball");
}

// The ground's stay handler destroys the ball it is being told about, while the callbacks of that
// step are still going out. The balls are 2 apart, so each pair is ended by its own callback.
TEST_F(PhysicsTest, destroying_the_partner_inside_a_contact_callback_is_safe) {
    SceneObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto& groundLog = ground.AddComponent<Recorder>();
    for (int i = 0; i < 4; ++i) Ball("Ball" + std::to_string(i), {static_cast<float>(i) * 2, 0.6f, 0});
    groundLog.onStay = [](const Collision& c) {
        if (c.gameObject) DestroyImmediate(*c.gameObject.get());
    };
    Advance(1);
    // One exit each for the first and the last ball. Together with the object count of 1, which
    // leaves the ground alone in the world, this shows that no pair was skipped or left behind.
    EXPECT_EQ(groundLog.Count("CollisionExit:Ball0") + groundLog.Count("CollisionExit:Ball3"), 2);
    EXPECT_EQ(world().objectCount(), 1);
}

TEST_F(PhysicsTest, disabling_a_collider_mid_contact_gives_an_exit_and_enabling_it_an_enter) {
    SceneObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto& groundLog = ground.AddComponent<Recorder>();
    SceneObject& ball = Ball("Ball", {0, 0.6f, 0});
    Advance(0.5f);
    ASSERT_EQ(groundLog.Count("CollisionEnter:Ball"), 1);
    ball.SetActive(false);
    // Checked before any further step: deactivating the object sends the exit from within the
    // call. The second enter, in contrast, needs a step that finds the contact again.
    EXPECT_EQ(groundLog.Count("CollisionExit:Ball"), 1);
    Advance(0.2f);
    ball.SetActive(true);
    Advance(0.5f);
    EXPECT_EQ(groundLog.Count("CollisionEnter:Ball"), 2);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, pairs_ended_by_an_earlier_callback_of_the_step_send_no_late_enter_or_stay) {
    // Three overlapping triggers entered in one step; the first enter switches the ball's collider off,
    // which ends all three pairs before the other enters go out.
    std::vector<Recorder*> logs;
    SceneObject& ball = Ball("Ball", {0, 0, 0});
    ball.GetComponent<Rigidbody>()->setUseGravity(false);
    auto& ballLog = ball.AddComponent<Recorder>();
    for (int i = 0; i < 3; ++i) {
        SceneObject& zone = StaticBox("Zone" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0}, {3, 3, 3});
        zone.GetComponent<BoxCollider>()->setIsTrigger(true);
        logs.push_back(&zone.AddComponent<Recorder>());
        // All three zones carry the same hook, so the test does not depend on which of them is
        // told first. The first one to hear its enter ends all the pairs.
        logs.back()->onTriggerEnter = [&ball] { ball.GetComponent<SphereCollider>()->setEnabled(false); };
    }
    Advance(0.3f);
    int enters = 0;
    for (auto* log : logs) {
        enters += log->Count("TriggerEnter:Ball");
        // A zone has heard both an enter and an exit or neither of them. An exit without an enter
        // would be as wrong as an enter left open.
        EXPECT_EQ(log->Count("TriggerEnter:Ball"), log->Count("TriggerExit:Ball"));
        EXPECT_EQ(log->Count("TriggerStay:Ball"), 0);
        if (!log->events.empty()) EXPECT_EQ(log->events.back(), "TriggerExit:Ball");
    }
    EXPECT_GE(enters, 1);
    // The ball's side must balance in the same way for each zone, even though its collider was
    // switched off partway through the step.
    for (int i = 0; i < 3; ++i) {
        std::string zone = "Zone" + std::to_string(i);
        EXPECT_EQ(ballLog.Count("TriggerEnter:" + zone), ballLog.Count("TriggerExit:" + zone)) << zone;
    }
}

TEST_F(PhysicsTest, ignored_pairs_pass_through_each_other) {
    SceneObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto& groundLog = ground.AddComponent<Recorder>();
    SceneObject& ball = Ball("Ball", {0, 0.6f, 0});
    Advance(0.5f);
    ASSERT_EQ(groundLog.Count("CollisionEnter:Ball"), 1);
    // Ends the open contact inside the call, so the exit is counted before another step.
    // Afterwards the ball falls through the ground, which is 1 thick, and no new enter follows.
    Physics::IgnoreCollision(*ball.GetComponent<Collider>(), *ground.GetComponent<Collider>());
    EXPECT_EQ(groundLog.Count("CollisionExit:Ball"), 1);
    Advance(1);
    EXPECT_LT(ball.transform().position().y, -2);
    EXPECT_EQ(groundLog.Count("CollisionEnter:Ball"), 1);
}

TEST_F(PhysicsTest, transforms_drive_static_and_kinematic_bodies_and_teleport_dynamic_ones) {
    SceneObject& wall = StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
    SceneObject& mover = Ball("Mover", {0, 10, 0});
    auto& kin = *mover.GetComponent<Rigidbody>();
    kin.setIsKinematic(true);
    SceneObject& ball = Ball("Ball", {20, 10, 0});
    Advance(0.1f);

    // Writing a transform does not move the collider yet, so the ray at the old place still hits.
    // SyncTransforms carries the change over without a step.
    wall.transform().setPosition({0, 0, 5});
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down()));  // not synced yet
    Physics::SyncTransforms();
    auto moved = Physics::Raycast({0, 5, 5}, Vector3::down(), 10, Physics::DefaultRaycastLayers);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->collider->sceneObject().name(), "Wall");

    // The move is carried out by a later step. The body is kinematic, so its height stays at
    // exactly what was asked for, with no fall mixed in.
    kin.MovePosition({3, 10, 0});
    Advance(0.1f);
    EXPECT_NEAR(mover.transform().position().x, 3, 1e-4f);
    EXPECT_NEAR(mover.transform().position().y, 10, 1e-4f);

    float before = ball.transform().position().y;
    EXPECT_LT(before, 10);
    // Placing a dynamic body by its transform keeps its velocity: it goes on falling from y = 50
    // and, after 0.05 seconds, is still above 49 with a downward speed.
    ball.transform().setPosition({20, 50, 0});
    Advance(0.05f);
    EXPECT_GT(ball.transform().position().y, 49);
    EXPECT_LT(ball.GetComponent<Rigidbody>()->velocity().y, 0);
}

TEST_F(PhysicsTest, adding_or_removing_a_body_moves_its_colliders_between_static_and_simulated) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& crate = StaticBox("Crate", {0, 5, 0}, {1, 1, 1});
    Advance(0.5f);
    // Compared exactly: a static object's transform is not written by the simulation, so not even
    // a rounding difference is allowed.
    EXPECT_EQ(crate.transform().position().y, 5);
    auto& rb = crate.AddComponent<Rigidbody>();
    Advance(2);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    // Removes the body and leaves the collider, which has to go back to being static. The new
    // position then holds in mid-air, and a hit on it reports no rigidbody.
    DestroyImmediate(rb);
    crate.transform().setPosition({3, 3, 0});
    Advance(0.5f);
    EXPECT_EQ(crate.transform().position(), (Vector3{3, 3, 0}));  // static again: stays where it is put
    auto hit = Physics::Raycast({3, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name(), "Crate");
    EXPECT_EQ(hit->rigidbody.get(), nullptr);
}

TEST_F(PhysicsTest, terrain_collider_picks_up_heights_given_later) {
    SceneObject& t = SceneObject::Create("Terrain");
    auto& terrain = t.AddComponent<Terrain>();
    t.AddComponent<TerrainCollider>();
    Advance(0.1f);
    // A terrain collider without data has no shape, so the ray passes through, and the collider
    // must pick up the data when it arrives.
    EXPECT_FALSE(Physics::Raycast({5, 50, 5}, Vector3::down()));
    auto data = std::make_shared<TerrainData>();
    data->setHeightmapResolution(9);
    data->setSize({16, 10, 16});
    // A resolution of 9 needs 9 * 9 = 81 heights. They are fractions of the terrain's height, so
    // 0.3 with a height of 10 puts the surface at y = 3.
    data->SetHeights(std::vector<float>(81, 0.3f));
    terrain.setTerrainData(data);
    Advance(0.1f);
    auto hit = Physics::Raycast({5, 50, 5}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 3, 1e-3f);
    // Changes the heights in the same data object, without giving it to the terrain again. The
    // collider must notice the edit itself and rise to 0.6 * 10 = 6.
    data->SetHeights(std::vector<float>(81, 0.6f));
    Advance(0.1f);
    hit = Physics::Raycast({5, 50, 5}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 6, 1e-3f);
}

TEST_F(PhysicsTest, force_modes_change_velocity_by_mass_or_not) {
    struct Case {
        ForceMode mode;
        float expectedVx;  // after one 0.02 s step, mass 2, vector (10, 0, 0)
    };
    // With mass 2 and a step of 0.02 s, Force gives 10 / 2 * 0.02 = 0.1 and Acceleration 10 * 0.02
    // = 0.2. Impulse gives 10 / 2 = 5, and VelocityChange the full 10: the last two do not depend
    // on the step's length.
    const Case cases[] = {{ForceMode::Force, 0.1f}, {ForceMode::Acceleration, 0.2f}, {ForceMode::Impulse, 5}, {ForceMode::VelocityChange, 10}};
    for (const Case& c : cases) {
        SceneObject& o = Ball("Ball", {0, 100, 0});
        auto& rb = *o.GetComponent<Rigidbody>();
        rb.setMass(2);
        rb.setUseGravity(false);
        rb.AddForce({10, 0, 0}, c.mode);
        // Exactly one step, since a second one would change nothing in the expected speed but hide
        // a force that is applied more than once.
        rt().Step(0.02f);
        EXPECT_NEAR(rb.velocity().x, c.expectedVx, 1e-4f) << static_cast<int>(c.mode);
        // Removed at once, because the next case puts its ball in the same place and the two would
        // push each other apart.
        DestroyImmediate(o);
    }
}

TEST_F(PhysicsTest, sleeping_bodies_stay_put_until_woken) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& ball = Ball("Ball", {0, 5, 0});
    auto& rb = *ball.GetComponent<Rigidbody>();
    // Called before the first step, so the sleep has to hold when the simulation starts. Otherwise
    // the ball would fall from y = 5 straight away.
    rb.Sleep();
    Advance(0.5f);
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_NEAR(ball.transform().position().y, 5, 1e-4f);
    rb.WakeUp();
    Advance(2);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

// A sleeping body is passed by in the step until its transform (or one above it) changes: every way
// of moving it must still reach the physics world.
TEST_F(PhysicsTest, a_sleeping_body_moved_by_its_transform_its_parent_or_a_new_parent_is_found_there) {
    StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    auto& holder = SceneObject::Create("Holder");
    auto& other = SceneObject::Create("Other");
    other.transform().setPosition({-10, 0, 0});
    SceneObject& ball = Ball("Ball", {0, 0.5f, 0});
    ball.SetParent(&holder);
    auto& rb = *ball.GetComponent<Rigidbody>();
    Advance(1);
    rb.Sleep();
    Advance(0.1f);
    ASSERT_TRUE(rb.IsSleeping());
    // Looks straight down from 5 above the point. The ground lies under every place asked about,
    // so a hit alone proves nothing: the first collider met must be the ball.
    auto bodyAt = [](Vector3 p) {
        auto hit = Physics::Raycast(p + Vector3{0, 5, 0}, Vector3::down(), 10, 1 << 0);
        return hit && hit->collider->sceneObject().name() == "Ball";
    };
    ASSERT_TRUE(bodyAt({0, 0, 0}));

    ball.transform().setPosition({5, 0.5f, 0});  // its own transform
    Advance(0.05f);  // past the next physics step
    EXPECT_TRUE(bodyAt({5, 0, 0}));
    EXPECT_FALSE(bodyAt({0, 0, 0}));
    // The move has woken the body. It is put to sleep again before each further case, so that each
    // one starts from a sleeper.
    rb.Sleep();
    Advance(0.1f);

    holder.transform().setPosition({0, 0, 5});  // the object it hangs from
    Advance(0.05f);
    EXPECT_TRUE(bodyAt({5, 0, 5}));
    rb.Sleep();
    Advance(0.1f);

    // The ball's local position is (5, 0.5, 0), and the new parent stands at x = -10, so it must
    // be found at x = -5. The holder's own offset in z no longer counts.
    ball.SetParent(&other, false);  // a new parent, keeping its local place
    Advance(0.05f);
    EXPECT_TRUE(bodyAt({-5, 0, 0}));
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

// Once everything sleeps and nobody hears the resting contacts, the step looks at no body and no
// contact. A push by a script and a body dropped onto a sleeper must still be seen from such a world.
TEST_F(PhysicsTest, a_world_where_everything_sleeps_still_sees_a_push_and_a_body_landing) {
    StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject& lower = Ball("Lower", {0, 0.5f, 0});
    SceneObject& floating = Ball("Floating", {10, 5, 0});
    auto& floater = *floating.GetComponent<Rigidbody>();
    floater.setUseGravity(false);
    floater.drag = 1;
    floater.Sleep();
    auto& resting = *lower.GetComponent<Rigidbody>();
    // Gives the ball on the ground time to fall asleep by itself. The other one, put to sleep by
    // hand, must still be asleep as well.
    Advance(3);
    ASSERT_TRUE(resting.IsSleeping());
    ASSERT_TRUE(floater.IsSleeping());

    // A push: the drag still divides the new velocity in the next step.
    floater.setVelocity({2, 0, 0});
    Advance(Time::fixedDeltaTime());
    // The drag of 1 divides the speed by 1 + 1 * dt: with a step of 0.02 s, 2 becomes 2 / 1.02,
    // about 1.961. Had the push gone unnoticed, the speed would still be 2.
    EXPECT_NEAR(floater.velocity().x, 2 / (1 + Time::fixedDeltaTime()), 1e-3f);
    floater.Sleep();
    Advance(1);

    // A body dropped onto it wakes it.
    SceneObject& upper = Ball("Upper", {0, 2.5f, 0});
    auto& upperLog = upper.AddComponent<Recorder>();
    Advance(0.6f);
    EXPECT_EQ(upperLog.Count("CollisionEnter:Lower"), 1);
    EXPECT_FALSE(resting.IsSleeping());
}

TEST_F(PhysicsTest, bad_shapes_are_logged_and_left_out) {
    SceneObject& o = SceneObject::Create("Rock");
    auto& mesh = o.AddComponent<MeshCollider>();
    // The first call has an index that points past its two vertices, the second has two indices
    // and so no whole triangle. Both are refused and leave nothing for the ray to hit.
    EXPECT_FALSE(mesh.SetTriangles({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
    EXPECT_FALSE(mesh.SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}));
    EXPECT_FALSE(Physics::Raycast({0.2f, 5, 0.2f}, Vector3::down()));
    EXPECT_TRUE(LoggedContaining("has no triangles"));
    // A refusal is not final: good triangles given to the same collider work at once, without a
    // step in between.
    EXPECT_TRUE(mesh.SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}));
    EXPECT_TRUE(Physics::Raycast({0.2f, 5, 0.2f}, Vector3::down()));

    SceneObject& t = SceneObject::Create("Terrain");
    // There is no Terrain on this object, so the collider finds no data. That must end in a log
    // entry while the step carries on.
    t.AddComponent<TerrainCollider>();
    EXPECT_NO_THROW(Advance(0.1f));
    EXPECT_TRUE(LoggedContaining("has no terrain data"));
}

}  // namespace

TEST_F(PhysicsTest, a_body_reactivated_starts_at_rest_and_a_child_collider_moved_off_it_becomes_static) {
    // A velocity given before the body's first step is not given again when it comes back.
    SceneObject& ball = Ball("Ball", {0, 0, 0});
    auto& rb = *ball.GetComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({3, 0, 0});
    rb.setAngularVelocity({0, 2, 0});
    Advance(0.1f);
    rb.setVelocity({});
    rb.setAngularVelocity({});
    // Switching the object off and on brings the body back into the simulation. The starting
    // velocity of 3 was used up in the first step and replaced by zero since, so it must not come
    // back.
    ball.SetActive(false);
    ball.SetActive(true);
    Advance(0.1f);
    EXPECT_EQ(rb.velocity(), Vector3{});
    EXPECT_EQ(rb.angularVelocity(), Vector3{});

    // A collider taken from under a body stays where it is put and no longer moves with the body.
    SceneObject& body = Ball("Body", {20, 0, 0});
    body.GetComponent<Rigidbody>()->setIsKinematic(true);
    SceneObject& part = StaticBox("Part", {22, 0, 0}, {1, 1, 1});
    part.SetParent(&body);
    Advance(0.1f);
    ASSERT_EQ(part.GetComponent<Collider>()->attachedRigidbody(), body.GetComponent<Rigidbody>());
    part.SetParent(nullptr);
    // Both objects are moved after the parting, to different places. If the collider still
    // belonged to the body, it would be found by the body and not at x = 30.
    part.transform().setPosition({30, 0, 0});
    body.transform().setPosition({20, 0, 10});
    Advance(0.1f);
    EXPECT_EQ(part.GetComponent<Collider>()->attachedRigidbody(), nullptr);
    auto hit = Physics::Raycast({30, 5, 0}, Vector3::down(), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name(), "Part");
    // The box's top is at y = 0.5, and the ray starts at y = 5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

// Puts the layer collision matrix back as it was when the test began.
class LayerMatrixTest : public PhysicsTest {
protected:
    // Bit j of row i says whether layers i and j meet, so 32 rows of 32 bits hold the whole
    // matrix.
    void SetUp() override {
        PhysicsTest::SetUp();
        for (int i = 0; i < 32; ++i) rows_[static_cast<std::size_t>(i)] = LayerCollisionMatrix::Row(i);
    }
    // Writes back every pair from the saved bits. SetMeet works both ways, so each pair is written
    // twice with the same value, and the order of the loops does not matter.
    void TearDown() override {
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 32; ++j) LayerCollisionMatrix::SetMeet(i, j, (rows_[static_cast<std::size_t>(i)] >> j) & 1u);
        PhysicsTest::TearDown();
    }

private:
    std::array<unsigned, 32> rows_{};
};

TEST_F(LayerMatrixTest, layers_that_do_not_meet_get_neither_contacts_nor_triggers) {
    constexpr int kGhost = 20, kSolid = 21, kGround = 22;
    LayerCollisionMatrix::SetMeet(kGround, kGhost, false);
    EXPECT_FALSE(LayerCollisionMatrix::Meet(kGhost, kGround));  // both ways
    EXPECT_TRUE(LayerCollisionMatrix::Meet(kSolid, kGround));
    struct Case {
        const char* name;
        int layer;
        float x;
        bool meets;
    };
    // Two equal columns, 10 apart: a ball drops from y = 4 through a gate that covers y from 1.5
    // to 2.5 and onto ground with its top at y = 0. The ball's layer is what differs, and the
    // solid ball proves that the ghost's silence comes from the matrix.
    const Case cases[] = {{"Ghost", kGhost, 0, false}, {"Solid", kSolid, 10, true}};
    std::vector<Recorder*> logs;
    for (const Case& c : cases) {
        SceneObject& ground = StaticBox(std::string("Ground") + c.name, {c.x, -0.5f, 0}, {4, 1, 4}, kGround);
        SceneObject& gate = StaticBox(std::string("Gate") + c.name, {c.x, 2, 0}, {2, 1, 2}, kGround);
        gate.GetComponent<BoxCollider>()->setIsTrigger(true);
        ground.AddComponent<Recorder>();
        gate.AddComponent<Recorder>();
        logs.push_back(&Ball(c.name, {c.x, 4, 0}, 0.5f, c.layer).AddComponent<Recorder>());
    }
    Advance(1.5f);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Recorder& log = *logs[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(log.Count(std::string("TriggerEnter:Gate") + c.name), c.meets ? 1 : 0);
        EXPECT_EQ(log.Count(std::string("CollisionEnter:Ground") + c.name), c.meets ? 1 : 0);
        // The solid ball is held above the ground, and the ghost has fallen through and below it
        // by now.
        EXPECT_EQ(log.sceneObject().transform().position().y > 0, c.meets);
        if (!c.meets) EXPECT_TRUE(log.events.empty());
    }
    // Queries still see every layer.
    auto hit = Physics::Raycast({0, 10, 0}, Vector3::down(), 20, 1 << kGround);
    ASSERT_TRUE(hit);
}

TEST_F(LayerMatrixTest, a_pair_whose_layers_stop_meeting_ends_with_an_exit_and_passes_through) {
    constexpr int kBall = 20, kGround = 22;
    SceneObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20}, kGround);
    auto& groundLog = ground.AddComponent<Recorder>();
    SceneObject& ball = SceneObject::Create("Ball");
    ball.setLayer(kBall);
    ball.transform().setPosition({0, 0.55f, 0});
    ball.AddComponent<BoxCollider>();
    ball.AddComponent<Rigidbody>();
    Advance(3);  // lands and falls asleep: a resting pair
    ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    int stays = groundLog.Count("CollisionStay:Ball");
    Advance(0.2f);
    EXPECT_GT(groundLog.Count("CollisionStay:Ball"), stays) << "a resting pair still hears its stays";

    // The pair is at rest and its body asleep, yet the change must reach it: the contact ends with
    // one exit, and the box wakes and falls through.
    LayerCollisionMatrix::SetMeet(kBall, kGround, false);
    Advance(1);
    EXPECT_EQ(groundLog.Count("CollisionEnter:Ball"), 1);
    EXPECT_EQ(groundLog.Count("CollisionExit:Ball"), 1);
    EXPECT_LT(ball.transform().position().y, -1);
}

TEST_F(LayerMatrixTest, layers_outside_the_table_are_refused_and_never_meet) {
    // Layer 32 is one past the end. The call must log and change nothing, and pairs with a layer
    // outside 0 to 31 count as not meeting. The pair 3 and 31, just inside the range, still meets.
    LayerCollisionMatrix::SetMeet(3, 32, false);
    EXPECT_TRUE(LoggedContaining("Layer collision: layers 3 and 32 are not both in 0..31"));
    EXPECT_FALSE(LayerCollisionMatrix::Meet(-1, 0));
    EXPECT_FALSE(LayerCollisionMatrix::Meet(0, 32));
    EXPECT_TRUE(LayerCollisionMatrix::Meet(3, 31));
}

// Which physics callbacks a behaviour hears follows from what its class overrides.
class HearsNothing : public Behaviour {
public:
    // Overriding a callback that has nothing to do with physics sets no physics bit.
    void Update() override {}
};
class HearsTriggers : public Behaviour {
public:
    void OnTriggerExit(Collider&) override {}
};
// Overrides nothing itself. The override it inherits must count just the same.
class HearsTriggersToo : public HearsTriggers {};

TEST_F(PhysicsTest, a_behaviour_hears_the_physics_callbacks_its_class_overrides) {
    SceneObject& o = SceneObject::Create("Listener");
    using Bits = Behaviour::PhysicsCallbacks;
    // The bits come in groups: overriding the trigger exit alone is enough for the whole Trigger
    // bit, and the Recorder, which overrides both kinds, has both.
    EXPECT_EQ(o.AddComponent<HearsNothing>().physicsCallbacks(), 0u);
    EXPECT_EQ(o.AddComponent<HearsTriggers>().physicsCallbacks(), Bits::Trigger);
    EXPECT_EQ(o.AddComponent<HearsTriggersToo>().physicsCallbacks(), Bits::Trigger);
    EXPECT_EQ(o.AddComponent<Recorder>().physicsCallbacks(), Bits::Trigger | Bits::Collision);
}

TEST_F(PhysicsTest, a_listener_added_during_a_contact_hears_it_from_the_next_physics_step) {
    SceneObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& ball = Ball("Ball", {0, 0.6f, 0});
    // A behaviour that hears no physics callback, so the contact begins and rests without a
    // listener.
    ball.AddComponent<HearsNothing>();
    Advance(0.5f);
    // Joins after the contact has begun, so it is the stays that must reach it. The same is then
    // tried on the ball's side, after this listener is gone.
    auto& late = ground.AddComponent<Recorder>();
    Advance(0.05f);
    EXPECT_GT(late.Count("CollisionStay:Ball"), 0);
    Destroy(late);
    Advance(0.05f);
    auto& again = ball.AddComponent<Recorder>();
    Advance(0.05f);
    EXPECT_GT(again.Count("CollisionStay:Ground"), 0);
}

TEST_F(PhysicsTest, a_pair_no_longer_ignored_meets_again_while_the_two_overlap) {
    // The box is 10 deep, so half a second of falling leaves the ball inside it and not out at the
    // bottom.
    SceneObject& ground = StaticBox("Ground", {0, -5, 0}, {20, 10, 20});
    auto& groundLog = ground.AddComponent<Recorder>();
    SceneObject& ball = Ball("Ball", {0, 0.6f, 0});
    Advance(0.3f);
    ASSERT_EQ(groundLog.Count("CollisionEnter:Ball"), 1);
    Collider& a = *ball.GetComponent<Collider>();
    Collider& b = *ground.GetComponent<Collider>();
    Physics::IgnoreCollision(a, b);
    Advance(0.5f);
    ASSERT_LT(ball.transform().position().y, 0);  // sunk into the ground's box
    // The two overlap at this moment and have done so all along. The second enter must come from
    // lifting the ignore, not from the shapes meeting afresh.
    Physics::IgnoreCollision(a, b, false);
    Advance(0.1f);
    EXPECT_EQ(groundLog.Count("CollisionEnter:Ball"), 2);
}
