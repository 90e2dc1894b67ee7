/*
 * Drives one spawned wolf through its modes, forced states and gears, plus a Stat built on its
 * own, and checks what each command leaves behind. The fixture switches the wolf's AnimalInput
 * off, so the movement and attacks come from the calls in the tests. Timed checks add up
 * successive Advance calls, so changing one step moves every later check in that test.
 */
#include <gtest/gtest.h>

#include "packages/animal/Animal.h"
#include "packages/animal/AnimalInput.h"
#include "packages/animal/AnimalWorld.h"
#include "packages/animal/AttackTrigger.h"
#include "packages/animal/Stats.h"

using namespace engine;
using animal::ModeID;
using animal::StateID;

namespace {

class AnimalModes : public animal_test::AnimalWorld {
protected:
    // The base SetUp goes first because it registers the templates and the scene that Open and
    // Spawn look up by path.
    void SetUp() override {
        AnimalWorld::SetUp();
        Open({.services = false});
        wolf = &Spawn("GameScene/Animal0", 30, 30);
        Step(2);
        a = wolf->GetComponent<animal::Animal>();
        // The tests steer it themselves.
        wolf->GetComponent<animal::AnimalInput>()->setEnabled(false);
        jaw = wolf->FindChild("Jaw")->GetComponent<animal::AttackTrigger>();
        claws = wolf->FindChild("Claws")->GetComponent<animal::AttackTrigger>();
    }
    SceneObject* wolf = nullptr;
    animal::Animal* a = nullptr;
    animal::AttackTrigger* jaw = nullptr;
    animal::AttackTrigger* claws = nullptr;
};

// The bite (ability 1: 0.7 s, jaw armed from 0.15 to 0.45 s) arms only its own trigger, only in its
// window, and ends by itself.
TEST_F(AnimalModes, an_attack_arms_its_trigger_for_its_hit_window_only) {
    ASSERT_FALSE(jaw->enabled());
    ASSERT_TRUE(a->Mode_Activate(ModeID::Attack1, 1));
    EXPECT_EQ(a->ActiveModeID(), ModeID::Attack1);
    // The clock reads 0.1 s here, then 0.25, 0.5 and 0.8 s: before the window, inside it, after
    // it, and past the end of the bite.
    Advance(0.1f);
    EXPECT_FALSE(jaw->enabled());
    Advance(0.15f);
    EXPECT_TRUE(jaw->enabled());
    EXPECT_TRUE(jaw->Trigger->enabled());
    EXPECT_FALSE(claws->enabled());
    Advance(0.25f);
    EXPECT_FALSE(jaw->enabled());
    EXPECT_FALSE(jaw->Trigger->enabled());
    Advance(0.3f);
    EXPECT_EQ(a->ActiveModeID(), 0);
}

// Each cause of refusal is undone before the next is tried, so a refusal can have just one reason.
// Death comes last because nothing here undoes it.
TEST_F(AnimalModes, a_mode_is_refused_while_another_plays_when_missing_switched_off_or_dead) {
    EXPECT_FALSE(a->Mode_Activate(ModeID::Attack2, 1)) << "no such mode";
    EXPECT_FALSE(a->Mode_Activate(ModeID::Attack1, 9)) << "no such ability";
    ASSERT_TRUE(a->Mode_Activate(ModeID::Action, 20));
    EXPECT_FALSE(a->Mode_Activate(ModeID::Attack1, 1)) << "the howl still plays";
    // Without this the howl would still be playing and would hide whether the inactive flag
    // refuses the attack.
    a->Mode_Interrupt();
    a->Mode_Get(ModeID::Attack1)->active = false;
    EXPECT_FALSE(a->Mode_Activate(ModeID::Attack1, 1));
    a->Mode_Get(ModeID::Attack1)->active = true;
    a->setEnabled(false);
    EXPECT_FALSE(a->Mode_Activate(ModeID::Attack1, 1));
    a->setEnabled(true);
    a->State_Force(StateID::Death);
    EXPECT_FALSE(a->Mode_Activate(ModeID::Attack1, 1));
}

// Death ends the playing attack (disarming it), switches the modes and the health off and holds the
// animal still whatever it is told; any other forced state releases it.
TEST_F(AnimalModes, death_stops_the_animal_and_a_forced_idle_releases_it) {
    int changes = 0, last = -1;
    a->OnStateChange.AddListener([&](int s) {
        ++changes;
        last = s;
    });
    a->Mode_Activate(ModeID::Attack1, 1);
    Advance(0.25f);
    ASSERT_TRUE(jaw->enabled());
    a->State_Force(StateID::Death);
    EXPECT_EQ(last, StateID::Death);
    EXPECT_FALSE(jaw->enabled());
    EXPECT_EQ(a->ActiveModeID(), 0);
    auto* health = wolf->GetComponent<animal::Stats>()->Stat_Get("Health");
    EXPECT_FALSE(health->Active());
    const float before = health->Value();
    health->SetValue(1);
    EXPECT_FLOAT_EQ(health->Value(), before) << "a switched-off stat refuses changes";
    const Vector3 at = wolf->transform().position();
    a->SetMovement({1, 0, 0});
    Advance(1);
    EXPECT_LT(Vector3::Distance(at, wolf->transform().position()), 0.05f);
    EXPECT_EQ(a->ActiveStateID(), StateID::Death);
    a->State_Force(StateID::Idle);
    a->SetMovement({1, 0, 0});
    Advance(1);
    EXPECT_GT(Vector3::Distance(at, wolf->transform().position()), 0.5f);
    // At least three changes: into Death, into Idle, and out of Idle once the wolf walks. Further
    // transitions are allowed.
    EXPECT_GE(changes, 3);
}

// Gear indices count from 1 and clamp to the set, so 0 gives 1 and 7 gives 3 with the wolf's three
// Ground gears; index 2 therefore reads gears[1].
TEST_F(AnimalModes, gears_and_sprint_set_the_speed) {
    a->SetCurrentSpeedIndex(0);
    EXPECT_EQ(a->CurrentSpeedIndex(), 1);
    a->SetCurrentSpeedIndex(7);
    EXPECT_EQ(a->CurrentSpeedIndex(), 3);
    const auto& gears = a->SpeedSet_Get("Ground")->Speeds;
    a->SetCurrentSpeedIndex(2);
    EXPECT_FLOAT_EQ(a->CurrentSpeed(), gears[1].Vertical * gears[1].position);
    a->SetSprint(true);
    EXPECT_FLOAT_EQ(a->CurrentSpeed(), gears[2].Vertical * gears[2].position) << "one gear up";
    // Sprint is still on from above, and gear 3 has no next gear to borrow, so the expected speed
    // adds 1 to its Vertical.
    a->SetCurrentSpeedIndex(3);
    EXPECT_FLOAT_EQ(a->CurrentSpeed(), (gears[2].Vertical + 1) * gears[2].position) << "above the top gear";
}

// The four changes are 10 to 20 (25 clamped), 20 to 0, 0 to 15, and 15 to 12 when the maximum
// drops. Modify(-5) at zero raises neither event again.
TEST_F(AnimalModes, a_stat_clamps_to_its_range_and_reports_changes_and_emptying) {
    animal::Stat s("Stamina", 10, 20);
    int changes = 0, empties = 0;
    s.OnValueChange.AddListener([&](float) { ++changes; });
    s.OnStatEmpty.AddListener([&] { ++empties; });
    s.SetValue(25);
    EXPECT_FLOAT_EQ(s.Value(), 20);
    s.SetValue(20);
    EXPECT_EQ(changes, 1) << "no change, no event";
    s.Modify(-30);
    EXPECT_FLOAT_EQ(s.Value(), 0);
    s.Modify(-5);
    EXPECT_EQ(empties, 1);
    s.SetValue(15);
    s.SetMaxValue(12);
    EXPECT_FLOAT_EQ(s.Value(), 12);
    EXPECT_EQ(changes, 4);
}

}  // namespace
