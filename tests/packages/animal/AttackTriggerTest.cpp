/*
 * Places a kinematic attacker with a trigger sphere, the jaw, close to one or more boxes and
 * checks which overlaps cost the struck object a hit. The fixture's SetUp builds the attacker, the
 * jaw and a first target that already overlap, so a test just has to step the world for the
 * contact to be noticed. CountingTarget stands at the receiving end and tallies what arrives,
 * while the jaw's own last-hit flag shows whether it still remembers a contact. Moving the target
 * or switching the jaw off ends a contact, and a later overlap then counts as new.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/animal/Animal.h"
#include "packages/animal/AnimalWorld.h"
#include "packages/animal/AttackTrigger.h"
#include "packages/animal/DamageReceiver.h"
#include "packages/animal/HitTarget.h"
#include "packages/animal/Stats.h"

using namespace engine;

namespace {

// Counts the hits it takes.
class CountingTarget : public Behaviour, public animal::IHitTarget {
public:
    int hits = 0;
    float total = 0;
    void Damage(float value) override {
        ++hits;
        total += value;
    }
};

// High above the terrain: a kinematic attacker whose jaw (a trigger sphere of radius 0.5 at its
// origin) deals 5, and a kinematic target box at `targetAt`.
class AttackTriggerContact : public animal_test::AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        Open({.services = false});
        auto& attacker = SceneObject::Create("Attacker");
        attacker.transform().setPosition({10, 80, 10});
        attacker.AddComponent<Rigidbody>().setIsKinematic(true);
        auto& jawObject = SceneObject::Create("Jaw", &attacker);
        jawObject.AddComponent<SphereCollider>().setIsTrigger(true);
        jaw = &jawObject.AddComponent<animal::AttackTrigger>();
        jaw->SetDamageValue(5);
        // The box is 0.5 wide, so at z 10.6 it starts at 10.35, while the jaw at z 10 reaches
        // 10.5: they overlap by 0.15.
        target = &MakeTarget("Target", {10, 80, 10.6f});
    }
    CountingTarget& MakeTarget(const char* name, Vector3 at) {
        auto& o = SceneObject::Create(name);
        o.transform().setPosition(at);
        o.AddComponent<Rigidbody>().setIsKinematic(true);
        o.AddComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
        return o.AddComponent<CountingTarget>();
    }
    void MoveTarget(Vector3 to) {
        target->transform().setPosition(to);
        // Contacts change while the world steps, so the move is followed by steps before the
        // caller checks anything.
        Step(2);
    }
    animal::AttackTrigger* jaw = nullptr;
    CountingTarget* target = nullptr;
};

TEST_F(AttackTriggerContact, one_contact_hurts_once_and_a_new_contact_hurts_again) {
    Step(2);
    EXPECT_EQ(target->hits, 1);
    EXPECT_FLOAT_EQ(target->total, 5);
    Step(30);
    EXPECT_EQ(target->hits, 1) << "staying in contact";
    // At z 14 the box starts at 13.75, well clear of the jaw's reach of 10.5.
    MoveTarget({10, 80, 14});
    EXPECT_FALSE(jaw->HasLastHit()) << "the contact ended";
    MoveTarget({10, 80, 10.6f});
    EXPECT_EQ(target->hits, 2);
}

TEST_F(AttackTriggerContact, switching_the_trigger_off_and_on_forgets_the_last_hit) {
    Step(2);
    ASSERT_EQ(target->hits, 1);
    jaw->setEnabled(false);
    Step(2);
    EXPECT_FALSE(jaw->HasLastHit());
    EXPECT_EQ(target->hits, 1) << "a switched-off trigger hurts nothing";
    jaw->setEnabled(true);
    Step(2);
    EXPECT_EQ(target->hits, 2);
}

TEST_F(AttackTriggerContact, two_targets_in_reach_each_take_one_hit) {
    // Mirrors the first target: its box ends at z 9.65 and the jaw reaches down to 9.5, so both
    // overlap at once.
    CountingTarget& second = MakeTarget("Second", {10, 80, 9.4f});
    Step(3);
    EXPECT_EQ(target->hits, 1);
    EXPECT_EQ(second.hits, 1);
}

TEST_F(AttackTriggerContact, layers_outside_the_mask_are_not_hit) {
    target->sceneObject().setLayer(9);
    // Sets every bit except bit 9, the layer the target was just given.
    jaw->hitLayers = ~(1 << 9);
    jaw->setEnabled(false);
    jaw->setEnabled(true);
    Step(3);
    EXPECT_EQ(target->hits, 0);
}

// An object under a damage receiver takes the package's damage on its stat, not the statistics' hit.
TEST_F(AttackTriggerContact, a_damage_receiver_above_the_struck_collider_takes_the_stat_damage) {
    // Takes the fixture's own target out of reach first, so the jaw meets just the new part.
    MoveTarget({10, 80, 30});
    auto& holder = SceneObject::Create("Holder");
    holder.transform().setPosition({10, 80, 10.6f});
    auto& stats = holder.AddComponent<animal::Stats>();
    stats.AddStat("Health", 50);
    holder.AddComponent<animal::DamageReceiver>();
    holder.AddComponent<Rigidbody>().setIsKinematic(true);
    auto& part = SceneObject::Create("Part", &holder);
    part.AddComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
    auto& counting = part.AddComponent<CountingTarget>();
    Step(3);
    EXPECT_EQ(counting.hits, 0);
    // One hit of 5 from 50 leaves 45; a second hit in the three steps would show as 40.
    EXPECT_FLOAT_EQ(stats.Stat_Get("Health")->Value(), 45);
}

}  // namespace
