/*
 * Drives creatures through their goal logic one call at a time and checks which state they choose,
 * when they drop a goal and which state follows it. A test lists creatures by name, builds the
 * scene, holds them so that only its own calls move their decisions on, and then writes their
 * state directly. AICore picks a goal when posTGT is zero; ExecuteBehavior spends one unit of
 * behaviorCount and acts on the goal. Both report through the same fields: behavior, posTGT,
 * objTGT and behaviorCount.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CreatureWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/terrain/TerrainData.h"
#include "engine/util/Random.h"

namespace {

using creature_test::CreatureWorld;
using engine::Vector3;
using game::CreatureAI;

// A walker at (100, 128) with shallow water 40 units to its west, a meadow under it for grazers and
// a waypoint to the east.
class CreatureAIGoal : public CreatureWorld {
protected:
    // These hooks only describe the scene and have to be set before Build, which a test calls
    // after placing its creatures. West of x = 60 the ground is at 9 under water at 9.5, so the
    // lake is half a unit deep.
    void SetUp() override {
        CreatureWorld::SetUp();
        heightAt = [](float x, float) { return x < 60 ? 9.0f : kGround; };
        lakes = {{0, 0, 60, kSize, 9.5f}};
        paint = [](engine::TerrainData& d) {
            d.SetDetailResolution(128, 1);
            // 20 x 20 cells of 2 units from cell (40, 50) cover x 80 to 120 and z 100 to 140. A
            // grazer at (100, 128) stands in cell (50, 64), so the cells it searches, 48 to 49 and
            // 62 to 63, hold grass.
            d.SetDetailLayer(40, 50, 0, 20, 20, std::vector<int>(400, 2));
        };
        extras = [this] {
            waypoint = &engine::SceneObject::Create("Waypoint");
            waypoint->transform().setPosition({160, kGround, 128});
        };
    }
    engine::SceneObject* waypoint = nullptr;
};

// The defaults are a walker with nothing to want. A row names only what differs, and has to give
// behavior, which has no default.
struct GoalCase {
    const char* name;
    float water = 100, food = 100, stamina = 100;
    bool herbivorous = false, canSwim = false, canWalk = true;
    int priority = -1;  // a waypoint with this priority, or none
    bool carcass = false;
    const char* behavior;
    bool goal = true;  // whether the choice found a point
};

TEST_F(CreatureAIGoal, a_creature_without_a_goal_chooses_one_by_its_needs) {
    const GoalCase cases[] = {
        {.name = "a waypoint of priority 100 always wins", .water = 0, .priority = 100, .behavior = "ToWaypoint"},
        {.name = "a waypoint of priority 0 never does", .water = 0, .priority = 0, .behavior = "ToWater"},
        {.name = "thirst", .water = 0, .behavior = "ToWater"},
        // (and on land its swim draws dive into the ground, so it finds no point yet)
        {.name = "a swimmer that cannot walk never looks for water", .water = 0, .canSwim = true, .canWalk = false,
         .behavior = "ToPath", .goal = false},
        {.name = "a hungry grazer on its meadow", .food = 0, .herbivorous = true, .behavior = "ToFood"},
        {.name = "a hungry meat eater near a carcass", .food = 0, .carcass = true, .behavior = "ToFood"},
        {.name = "a grazer without grass walks on, neither resting nor herding", .food = 0, .stamina = 0,
         .herbivorous = true, .behavior = "ToPath"},
        {.name = "tiredness", .stamina = 0, .behavior = "ToRepose"},
        {.name = "a swimmer never rests", .stamina = 0, .canSwim = true, .behavior = "ToPath"},
    };
    for (const GoalCase& c : cases) {
        Place("A", 100, 128);
        if (c.carcass) Place("carcass", 130, 150);
        // Moves A off the meadow, to cell (100, 100), and adds a friend 100 units away. The text
        // must equal the row's name, and the move has to come before the second Place, after which
        // placed.back() is the friend.
        if (c.name == std::string("a grazer without grass walks on, neither resting nor herding")) {
            placed.back().at = {200, kGround, 200};
            Place("friend", 200, 100);
        }
        Build();
        for (auto& p : placed) Hold(Creature(p.name));
        CreatureAI& a = Creature("A");
        if (c.carcass) Creature("carcass").IsDead = true;
        a.Water = c.water;
        a.Food = c.food;
        a.Stamina = c.stamina;
        a.Herbivorous = c.herbivorous;
        a.CanSwim = c.canSwim;
        a.CanWalk = c.canWalk;
        if (c.priority >= 0)
            a.PathEditor = {{waypoint, CreatureAI::PathType::Walk, CreatureAI::TargetAction::None, c.priority}};
        // A zero posTGT stands for no goal, which is what makes AICore choose one.
        a.posTGT = {};
        a.behavior.clear();
        engine::Random::InitState(7);
        a.AICore(1, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(a.behavior, c.behavior) << c.name;
        EXPECT_EQ(!CreatureAI::IsZero(a.posTGT), c.goal) << c.name;
        // The budget is 4000 whichever state was chosen, even in the rows that found no point.
        EXPECT_EQ(a.behaviorCount, 4000) << c.name;
        placed.clear();
    }
}

// The goal lies 150 units off, so arrival can't end it. With a budget of 3 it survives three
// calls, and the fourth, finding nothing left, clears it.
TEST_F(CreatureAIGoal, a_goal_is_dropped_when_its_budget_is_used_up_even_before_arrival) {
    Place("A", 100, 128);
    Build();
    CreatureAI& a = Creature("A");
    Hold(a);
    a.behavior = "ToPath";
    a.posTGT = a.transform().position() + Vector3{0, 0, 150};
    a.behaviorCount = 3;
    for (int i = 0; i < 3; ++i) {
        a.ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
        EXPECT_FALSE(CreatureAI::IsZero(a.posTGT)) << i;
    }
    a.ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(CreatureAI::IsZero(a.posTGT));
}

TEST_F(CreatureAIGoal, an_unknown_or_dead_state_stops_and_drops_the_goal) {
    Place("A", 100, 128);
    Build();
    CreatureAI& a = Creature("A");
    Hold(a);
    for (const char* state : {"Dead", "Nonsense"}) {
        a.behavior = state;
        // Goal, target and Move start non-zero, so the checks below can pass only if the step
        // resets them.
        a.posTGT = {1, 1, 1};
        a.objTGT = a.sceneObject();
        a.behaviorCount = 100;
        a.anm->SetInteger("Move", 2);
        a.ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
        EXPECT_TRUE(CreatureAI::IsZero(a.posTGT)) << state;
        EXPECT_FALSE(a.objTGT) << state;
        EXPECT_EQ(a.anm->GetInteger("Move"), 0) << state;
    }
}

// Two meat eaters of different species: the hunter whose prey hunts it back within 50 units fights.
TEST_F(CreatureAIGoal, a_hunter_whose_prey_hunts_it_back_turns_to_battle) {
    Place("hunter", 100, 128);
    Place("prey", 130, 128, 0, {}, 0.9f);
    Build();
    CreatureAI& h = Creature("hunter");
    CreatureAI& p = Creature("prey");
    Hold(h);
    Hold(p);
    p.specie = "Other";
    h.behavior = "ToHunt";
    h.objTGT = p.sceneObject();
    h.posTGT = p.transform().position();
    h.behaviorCount = 100;
    p.behavior = "ToHunt";
    h.ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(h.behavior, "Battle");
    // A prey that is dead becomes food.
    p.Health = 0;
    // The step before left the hunter in Battle, so the hunt is put back. The test sets only
    // Health to 0 here, not IsDead.
    h.behavior = "Hunt";
    h.ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(h.behavior, "ToFood");
}

TEST_F(CreatureAIGoal, a_swimmer_sent_to_water_swims_off_instead_of_drinking) {
    Place("A", 100, 128);
    Build();
    CreatureAI& a = Creature("A");
    Hold(a);
    a.CanSwim = true;
    a.Water = 50;
    a.behavior = "ToWater";
    a.posTGT = a.transform().position() + Vector3{2, 0, 0};  // arrived: closer than its half length
    a.behaviorCount = 100;
    a.ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(a.behavior, "ToPath");
    a.CanSwim = false;
    a.behavior = "ToWater";
    a.posTGT = a.transform().position() + Vector3{2, 0, 0};
    a.ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(a.behavior, "Water");
    EXPECT_EQ(a.behaviorCount, 4999);  // 5000 on arrival, less this step
    a.ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_GT(a.Water, 50);  // drinking
}

// Two herd members close together: one with a low roll starts a contest, and both fight it out.
TEST_F(CreatureAIGoal, herd_members_that_meet_may_start_a_contest) {
    Place("A", 100, 128);
    Place("B", 110, 128);
    Build();
    CreatureAI& a = Creature("A");
    CreatureAI& b = Creature("B");
    Hold(a);
    Hold(b);
    a.behavior = b.behavior = "ToHerd";
    a.objTGT = b.sceneObject();
    a.posTGT = b.transform().position();
    a.behaviorCount = 100;
    a.loop = 1;  // keep the roll
    a.rndMove = 5;
    a.ExecuteBehavior(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(a.behavior, "Contest");
    // B is not stepped in this test: A's call wrote its state, target and budget, so B still has
    // the full 500.
    EXPECT_EQ(b.behavior, "Contest");
    EXPECT_EQ(b.objTGT.get(), &a.sceneObject());
    EXPECT_EQ(a.behaviorCount, 499);  // set to 500, then this step's use
    EXPECT_EQ(b.behaviorCount, 500);
}

}  // namespace
