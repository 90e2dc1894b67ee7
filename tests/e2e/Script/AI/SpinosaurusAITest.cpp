#include <gtest/gtest.h>

#include "CreatureWorld.h"
#include "Script/AI/SpinosaurusAI.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"

namespace {

using creature_test::CreatureWorld;
using engine::Vector3;
using game::CreatureAI;
using game::SpinosaurusAI;

class SpinosaurusAITest : public CreatureWorld {
protected:
    void SetUp() override {
        CreatureWorld::SetUp();
        // A test that assigns its own setupManager replaces this one, so it has to set
        // RealtimeGame again, as the fight below does.
        setupManager = [](game::ManagerAI& m) { m.RealtimeGame = true; };
    }
    SpinosaurusAI& Held() {
        Place("Rex", 128, 128);
        Build();
        // The cast to a reference throws if the template carries another controller, so a wrong
        // setup stops the test here.
        auto& s = dynamic_cast<SpinosaurusAI&>(Creature("Rex"));
        Hold(s);
        return s;
    }
    // Plays a state at a point of its animation, runs the controller's physics step and then one
    // physics step of the world; returns the body's velocity along its heading.
    float StepIn(SpinosaurusAI& s, const char* state, float t) {
        // The old velocity is cleared so that the result comes from this state alone.
        s.body->setVelocity({});
        s.anm->Play(state, 0, t);
        s.FixedUpdate();
        // The heading is taken before the world step, since that step may turn the body. The
        // controller has to run before Step, which is what turns its push into motion.
        const Vector3 forward = s.transform().forward();
        Step();
        return Vector3::Dot(s.body->velocity(), forward);
    }
};

TEST_F(SpinosaurusAITest, a_step_attack_pushes_and_attacks_early_and_only_steps_late) {
    SpinosaurusAI& s = Held();
    EXPECT_GT(StepIn(s, "Rex|StepAtk1", 0.3f), 1);
    EXPECT_TRUE(s.OnAttack);
    EXPECT_LT(StepIn(s, "Rex|StepAtk1", 0.7f), 0.5f);
    EXPECT_FALSE(s.OnAttack);
}

TEST_F(SpinosaurusAITest, falling_asleep_steps_back_first_and_then_pins_the_body) {
    SpinosaurusAI& s = Held();
    // A negative result means that the body moved backwards.
    EXPECT_LT(StepIn(s, "Rex|ToSleep2", 0.5f), -0.5f);
    EXPECT_FALSE(s.IsConstrained);
    StepIn(s, "Rex|ToSleep2", 0.9f);
    EXPECT_TRUE(s.IsConstrained);
}

// Stepping back (a looping state) pushes only in the first 0.8 of its first pass, like falling asleep.
TEST_F(SpinosaurusAITest, stepping_back_pushes_backwards_only_early_in_its_first_pass) {
    SpinosaurusAI& s = Held();
    for (const char* state : {"Rex|Step1-", "Rex|Step2-"}) {
        SCOPED_TRACE(state);
        EXPECT_LT(StepIn(s, state, 0.5f), -0.5f);
        EXPECT_GT(StepIn(s, state, 0.9f), -0.1f);
        EXPECT_GT(StepIn(s, state, 3.4f), -0.1f);
    }
}

TEST_F(SpinosaurusAITest, walking_turns_the_body_toward_the_animators_heading) {
    SpinosaurusAI& s = Held();
    s.anm->SetFloat("Turn", 90);
    const float before = s.transform().eulerAngles().y;
    StepIn(s, "Rex|Walk", 0.2f);
    const float after = s.transform().eulerAngles().y;
    EXPECT_GT(after, before + 1);
    // The creature starts at yaw 0, so staying below 90 shows that it turns gradually and does not
    // snap to the heading.
    EXPECT_LT(after, 90);
}

TEST_F(SpinosaurusAITest, with_anim_speed_zero_the_body_sleeps_and_no_state_acts_but_the_status_goes_on) {
    SpinosaurusAI& s = Held();
    s.AnimSpeed = 0;
    s.OnAttack = false;
    // The counter going from 3 to 4 is the sign that the status update still ran.
    s.loop = 3;
    s.anm->Play("Rex|IdleAtk1", 0, 0.1f);
    s.FixedUpdate();
    EXPECT_TRUE(s.body->IsSleeping());
    EXPECT_FALSE(s.OnAttack);
    EXPECT_EQ(s.loop, 4);
}

TEST_F(SpinosaurusAITest, in_water_a_living_creature_is_made_to_swim_and_a_dead_one_is_not) {
    SpinosaurusAI& s = Held();
    s.IsInWater = true;
    s.anm->SetInteger("Move", 0);
    s.FixedUpdate();
    EXPECT_EQ(s.anm->GetInteger("Move"), 2);
    EXPECT_EQ(s.body->mass(), 2);
    s.Health = 0;
    s.anm->SetInteger("Move", 0);
    // Set again so that the second half does not depend on what the first step left behind.
    s.IsInWater = true;
    s.FixedUpdate();
    EXPECT_EQ(s.anm->GetInteger("Move"), 0);
}

TEST_F(SpinosaurusAITest, a_step_cue_in_the_air_plays_nothing_but_marks_its_frame) {
    SpinosaurusAI& s = Held();
    s.IsOnGround = s.IsOnWater = s.IsInWater = false;
    // The current frame matches the cue's frame, and a lastframe of -1 stands for no cue handled
    // yet, so being in the air is the only reason for silence.
    s.currframe = 6;
    s.lastframe = -1;
    const auto before = s.source[1]->plays().size();
    s.PlaySound("Step", 6);
    EXPECT_EQ(s.source[1]->plays().size(), before);
    EXPECT_EQ(s.lastframe, 6);
    // On the ground a cue plays once per pass through its frame.
    s.IsOnGround = true;
    // The mark left by the silent cue is cleared, or the first call here would count as a repeat.
    // That call then sets it to 6 again, and the second one finds it and plays nothing.
    s.lastframe = -1;
    s.PlaySound("Step", 6);
    s.PlaySound("Step", 6);
    EXPECT_EQ(s.source[1]->plays().size(), before + 1);
    EXPECT_EQ(s.source[1]->plays().back().clipName, "Bigstep");
}

TEST_F(SpinosaurusAITest, with_its_ai_off_a_creature_holds_still_and_chooses_no_goal) {
    SpinosaurusAI& s = Held();
    s.SetAI(false);
    // A held creature is not updated by the engine, so the test marks it active before it calls
    // LateUpdate by hand.
    s.IsActive = true;
    s.LateUpdate();
    EXPECT_EQ(s.anm->GetInteger("Idle"), -1);
    EXPECT_EQ(s.anm->GetInteger("Move"), 0);
    EXPECT_FALSE(s.anm->GetBool("Attack"));
    EXPECT_TRUE(CreatureAI::IsZero(s.posTGT));
}

// Two rivals set as each other's enemies close in and fight with their own bodies: bites and blows
// lower both creatures' health until one dies; its corpse is removed after the manager's delay.
TEST_F(SpinosaurusAITest, two_rivals_fight_through_contacts_until_one_dies_and_is_removed) {
    setupManager = [](game::ManagerAI& m) {
        m.RealtimeGame = true;
        m.TimeAfterDead = 100;
    };
    // Head to head, within reach.
    Place("Red", 115, 128, 90, [](CreatureAI& c) { c.DamageMultiplier = 4; });
    Place("Blue", 129, 128, 270, [](CreatureAI& c) { c.DamageMultiplier = 4; });
    Build();
    CreatureAI& red = Creature("Red");
    CreatureAI& blue = Creature("Blue");
    // The targets are objects of the running scene, so they can only be linked after Build has
    // made both creatures.
    red.TargetEditor.push_back({._TargetObject = blue.sceneObject()});
    blue.TargetEditor.push_back({._TargetObject = red.sceneObject()});
    // The lowest values are kept because health also recovers with the vital ticks, so the final
    // reading alone might not show that the survivor was hurt.
    float redLow = 100, blueLow = 100;
    ASSERT_TRUE(StepUntil(
        [&] {
            redLow = std::min(redLow, red.Health);
            blueLow = std::min(blueLow, blue.Health);
            return red.Health == 0 || blue.Health == 0;
        },
        60 * 300))
        << "lowest health: red " << redLow << ", blue " << blueLow;
    EXPECT_LT(redLow, 100);
    EXPECT_LT(blueLow, 100);
    EXPECT_TRUE(LoggedContaining("sss == "));
    // The reference turns empty when the object is destroyed, which is what the wait below tests;
    // a plain pointer would be left dangling.
    engine::Ref<engine::SceneObject> dead = red.Health == 0 ? red.sceneObject() : blue.sceneObject();
    // One more step lets the status update see the zero health and switch the behaviour.
    Step();
    EXPECT_EQ(dead->GetComponent<CreatureAI>()->behavior, "Dead");
    // About 100 physics steps (2 s) later, plus the death animation's own frames.
    ASSERT_TRUE(StepUntil([&] { return !dead; }, 60 * 5));
    EXPECT_EQ(Manager().creaturesList.size(), 1u);
}

}  // namespace
