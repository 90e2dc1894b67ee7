/*
 * Calls a creature's walking, eating, turning, fighting and resting operations one at a time and
 * checks what they write to its animator and its own fields. The creatures are held, so the
 * distances, angles and rolls a test sets are not replaced by the engine between calls. Rolls come
 * in as arguments or through the rival's rndMove, which makes the chosen branch repeatable.
 * Distances are mostly given as multiples of actionDist, the reach that the branches compare them
 * with.
 */
#include <gtest/gtest.h>

#include "CreatureWorld.h"
#include "engine/core/SceneObject.h"

namespace {

using creature_test::CreatureWorld;
using engine::Vector3;
using game::CreatureAI;

// A held walker facing +z, its goal straight ahead unless a test turns it.
class CreatureAISteering : public CreatureWorld {
protected:
    // Places and builds the world itself, so a test calls it once and adds no creatures of its own
    // afterwards. The goal is 40 units off, five times the reach of 8.
    CreatureAI& Walker() {
        Place("A", 128, 128);
        Build();
        CreatureAI& a = Creature("A");
        Hold(a);
        a.actionDist = 8;
        a.posTGT = a.transform().position() + Vector3{0, 0, 40};
        return a;
    }
    static int Move(CreatureAI& a) { return a.anm->GetInteger("Move"); }
    static int Idle(CreatureAI& a) { return a.anm->GetInteger("Idle"); }
};

TEST_F(CreatureAISteering, walking_rolls_pick_a_walk_a_walking_idle_or_a_standing_idle) {
    CreatureAI& a = Walker();
    // Rolls 10 and 6 still walk while idling; 5 is the first value here that stands still.
    for (auto [roll, move, idle] : {std::tuple{50, 1, 0}, {10, 1, 1}, {6, 1, 1}, {5, 0, 1}}) {
        a.anmWalk(roll, 1, 1, 0, 0, 0);
        EXPECT_EQ(Move(a), move) << roll;
        EXPECT_EQ(Idle(a), idle) << roll;
    }
}

// Eating turns on the spot when the food is off to a side, and steps back when it is too close.
TEST_F(CreatureAISteering, eating_turns_toward_food_to_the_side_and_backs_off_food_too_close) {
    CreatureAI& a = Walker();
    struct Case {
        float distance, delta;
        int move;
    };
    // At half the reach (4 units) the sign of delta picks the side to turn to, 10 or -10. At 0.3
    // of the reach (2.4 units) the creature steps back whatever delta is.
    for (const Case& c : {Case{0.5f, 50, 10}, Case{0.5f, -50, -10}, Case{0.3f, 50, -1}, Case{0.3f, 0, -1}}) {
        a.anm->SetInteger("Move", 0);
        // A value that AnmEat has to clear, so the check for 0 cannot pass on a leftover.
        a.anm->SetInteger("Idle", 7);
        a.distTGT = c.distance * a.actionDist;
        a.delta = c.delta;
        a.AnmEat(30, 0, 0, 1, 0, 0, 0);
        EXPECT_EQ(Idle(a), 0) << c.distance << " " << c.delta;
        EXPECT_EQ(Move(a), c.move) << c.distance << " " << c.delta;
    }
    // Facing its food, a middle roll eats: food goes up.
    a.Food = 50;
    a.delta = 0;
    a.distTGT = 0.5f * a.actionDist;
    a.AnmEat(30, 0, 0, 1, 0, 0, 0);
    EXPECT_NEAR(a.Food, 50.05f, 1e-4);
}

TEST_F(CreatureAISteering, the_turn_follows_the_goal_and_avoidance_gives_up_past_180_degrees) {
    CreatureAI& a = Walker();
    a.angTGT = engine::Quaternion::Euler(0, 90, 0);
    a.anm->SetFloat("Turn", 0);
    // With a factor of 0.5 the heading covers half of the way from 0 to 90, which is 45.
    a.AnmTurn(CreatureAI::vect::forward, 0.5f);
    EXPECT_NEAR(a.anm->GetFloat("Turn"), 45, 1e-3);

    a.avoidTime = 10;
    // One degree past the limit, so the avoidance is dropped and the goal changes from food to a
    // path.
    a.angleAdd = 181;
    a.behavior = "ToFood";
    a.AnmTurn(CreatureAI::vect::forward, 0.035f);
    EXPECT_EQ(a.behavior, "ToPath");
    EXPECT_EQ(a.angleAdd, 0);  // reset before the new draw (which clears it again on success)
    EXPECT_EQ(a.avoidTime, 10);
}

TEST_F(CreatureAISteering, a_land_battle_with_a_middle_roll_circles_the_enemy) {
    Place("A", 128, 128);
    Place("B", 128, 140, 180);
    Build();
    CreatureAI& a = Creature("A");
    CreatureAI& b = Creature("B");
    Hold(a);
    Hold(b);
    a.actionDist = 8;
    a.objTGT = b.sceneObject();
    a.posTGT = b.transform().position();
    // The bodies stand 12 units apart, but distTGT is set by hand to 24, beyond twice the reach
    // (16), so no attack starts.
    a.distTGT = 3 * a.actionDist;
    b.rndMove = 50;
    a.AnmBattle(50, 1, 0, 0, 0, &b);
    EXPECT_EQ(Move(a), 1);
    EXPECT_FALSE(a.anm->GetBool("Attack"));
    // Engaged (both rolls low, within twice the reach): attacks.
    b.rndMove = 10;
    a.distTGT = 1.1f * a.actionDist;
    a.AnmBattle(30, 1, 0, 0, 0, &b);
    EXPECT_TRUE(a.anm->GetBool("Attack"));
    EXPECT_EQ(Move(a), 1);
}

TEST_F(CreatureAISteering, hunting_on_land_while_touching_the_prey_only_attacks) {
    Place("A", 128, 128);
    Place("prey", 128, 140);
    Build();
    CreatureAI& a = Creature("A");
    CreatureAI& p = Creature("prey");
    Hold(a);
    Hold(p);
    a.actionDist = 8;
    a.objTGT = p.sceneObject();
    a.objCOL = p.sceneObject();
    a.posTGT = p.transform().position();
    // The prey counts as far away here, at 24 units with a reach of 8; objCOL naming the same
    // object as the target is what marks the contact.
    a.distTGT = 3 * a.actionDist;
    // Set beforehand so that the last check shows the movement was left as it was.
    a.anm->SetInteger("Move", 2);
    a.AnmHunt(10, &p);
    EXPECT_TRUE(a.anm->GetBool("Attack"));
    EXPECT_EQ(Move(a), 2);
}

TEST_F(CreatureAISteering, drinking_and_sleeping_refill_water_and_stamina) {
    CreatureAI& a = Walker();
    a.Water = 10;
    a.Stamina = 10;
    a.distTGT = 40;
    a.delta = 0;
    a.AnmDrink(0);
    a.AnmSleep(0);
    // One call adds 0.025 to the water and 0.01 to the stamina.
    EXPECT_NEAR(a.Water, 10.025f, 1e-4);
    EXPECT_NEAR(a.Stamina, 10.01f, 1e-4);
    EXPECT_EQ(Move(a), 0);
}

}  // namespace
