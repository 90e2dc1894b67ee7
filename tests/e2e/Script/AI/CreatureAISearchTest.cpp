#include <gtest/gtest.h>

#include "CreatureWorld.h"
#include "Script/AI/SpinosaurusAI.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/terrain/TerrainData.h"
#include "engine/util/Random.h"

namespace {

using creature_test::CreatureWorld;
using engine::Vector3;
using game::CreatureAI;

class CreatureAISearch : public CreatureWorld {
protected:
    // Builds with every creature held, so only the test calls their operations.
    void BuildHeld() {
        Build();
        for (auto& p : placed) Hold(Creature(p.name));
    }
};

// The "reachable" rule: a non-swimmer takes only creatures out of water, a swimmer that walks takes
// any, a swimmer that cannot walk only creatures in water.
TEST_F(CreatureAISearch, a_meat_eater_finds_a_carcass_only_where_it_can_reach_it) {
    struct Case {
        bool canSwim, canWalk, carcassInWater, found;
    };
    const Case cases[] = {
        {false, true, false, true}, {false, true, true, false}, {true, true, false, true},
        {true, true, true, true},   {true, false, false, false}, {true, false, true, true},
    };
    Place("hunter", 100, 128);
    Place("carcass", 160, 128);
    BuildHeld();
    CreatureAI& h = Creature("hunter");
    CreatureAI& c = Creature("carcass");
    c.IsDead = true;
    for (const Case& k : cases) {
        h.CanSwim = k.canSwim;
        h.CanWalk = k.canWalk;
        c.IsInWater = k.carcassInWater;
        h.objTGT.reset();
        h.posTGT = {};
        EXPECT_EQ(h.FindFood(), k.found) << k.canSwim << k.canWalk << k.carcassInWater;
        EXPECT_EQ(h.objTGT.get(), k.found ? &c.sceneObject() : nullptr);
        if (k.found) EXPECT_EQ(h.behavior, "ToFood");
        if (!k.found) EXPECT_TRUE(CreatureAI::IsZero(h.posTGT));
    }
}

// The searches keep the behaviour they found on each listed creature: one being destroyed, one gone
// and one put in its place are each seen at once.
TEST_F(CreatureAISearch, a_search_sees_a_listed_creatures_behaviour_destroyed_gone_or_replaced) {
    Place("hunter", 100, 128);
    Place("carcass", 160, 128);
    BuildHeld();
    CreatureAI& h = Creature("hunter");
    engine::SceneObject& carcass = Creature("carcass").sceneObject();
    Creature("carcass").IsDead = true;
    ASSERT_TRUE(h.FindFood());
    engine::Destroy(*carcass.GetComponent<CreatureAI>());
    EXPECT_FALSE(h.FindFood());
    Step();
    ASSERT_EQ(carcass.GetComponent<CreatureAI>(), nullptr);
    EXPECT_FALSE(h.FindFood());
    auto& replaced = carcass.AddComponent<game::SpinosaurusAI>();
    replaced.IsDead = true;
    EXPECT_TRUE(h.FindFood());
    EXPECT_EQ(h.objTGT.get(), &carcass);
}

TEST_F(CreatureAISearch, food_is_found_within_200_units_and_an_unreachable_carcass_is_passed_over) {
    Place("hunter", 20, 128);
    Place("in the lake", 60, 128);
    Place("near", 219, 128);
    Place("far", 221, 140);
    BuildHeld();
    CreatureAI& h = Creature("hunter");
    for (const char* n : {"in the lake", "near", "far"}) Creature(n).IsDead = true;
    Creature("in the lake").IsInWater = true;
    Creature("near").transform().setPosition(h.transform().position() + Vector3{199, 0, 0});
    ASSERT_TRUE(h.FindFood());
    EXPECT_EQ(h.objTGT->name(), "near");
    Creature("near").IsDead = false;
    EXPECT_FALSE(h.FindFood());  // the other carcass lies 201 units away
}

TEST_F(CreatureAISearch, a_hunter_takes_the_first_small_plant_eater_even_after_marking_a_smaller_foreign_meat_eater) {
    Place("hunter", 100, 128);
    Place("rival", 130, 128, 0, {}, 0.9f);
    Place("grazer", 160, 128, 0, {}, 0.6f);
    Place("late rival", 130, 150, 0, {}, 0.9f);
    BuildHeld();
    CreatureAI& h = Creature("hunter");
    Creature("rival").specie = "Other";
    Creature("late rival").specie = "Other";
    Creature("grazer").Herbivorous = true;
    ASSERT_TRUE(h.FindPrey());
    EXPECT_EQ(h.behavior, "ToHunt");
    EXPECT_EQ(h.objTGT->name(), "grazer");

    // Without the plant eater the last foreign meat eater stays marked, but the search reports none.
    Creature("grazer").Herbivorous = false;
    h.objTGT.reset();
    EXPECT_FALSE(h.FindPrey());
    EXPECT_EQ(h.objTGT->name(), "late rival");
}

TEST_F(CreatureAISearch, a_friend_closer_than_25_body_widths_is_not_followed) {
    Place("A", 60, 128);
    Place("B", 60 + 39, 128);  // 25 x 1.6 = 40
    Place("C", 60 + 120, 128);
    BuildHeld();
    CreatureAI& a = Creature("A");
    ASSERT_TRUE(a.FindFriend());
    EXPECT_EQ(a.behavior, "ToHerd");
    EXPECT_EQ(a.objTGT->name(), "C");
    // A friend that hunts is joined in its hunt.
    CreatureAI& c = Creature("C");
    c.behavior = "ToHunt";
    c.objTGT = Creature("B").sceneObject();
    c.posTGT = {1, 2, 3};
    ASSERT_TRUE(a.FindFriend());
    EXPECT_EQ(a.behavior, "ToHunt");
    EXPECT_EQ(a.objTGT->name(), "B");
    EXPECT_EQ(a.posTGT, (Vector3{1, 2, 3}));
}

TEST_F(CreatureAISearch, a_custom_enemy_within_50_units_is_fought_and_beyond_approached) {
    Place("A", 60, 128);
    Place("enemy", 60, 128);
    BuildHeld();
    CreatureAI& a = Creature("A");
    CreatureAI& e = Creature("enemy");
    a.TargetEditor.push_back({._TargetObject = e.sceneObject(), ._TargetType = CreatureAI::TargetType::Enemy});
    a.loop = 0;
    for (auto [distance, state] : {std::pair{49.0f, "Battle"}, {51.0f, "ToTarget"}}) {
        e.transform().setPosition(a.transform().position() + Vector3{distance, 0, 0});
        ASSERT_TRUE(a.FindCustomTarget());
        EXPECT_EQ(a.behavior, state) << distance;
    }
    // Off the vital-tick step custom targets are not tested, and the answer keeps FindEnemy away.
    a.loop = 3;
    a.behavior = "ToPath";
    EXPECT_TRUE(a.FindCustomTarget());
    EXPECT_EQ(a.behavior, "ToPath");
    // A target that is gone drops out of the list.
    a.loop = 0;
    engine::DestroyImmediate(e.sceneObject());
    EXPECT_FALSE(a.FindCustomTarget());
    EXPECT_TRUE(a.TargetEditor.empty());
}

TEST_F(CreatureAISearch, enemies_are_not_looked_for_while_fleeing_fighting_or_hunting) {
    Place("A", 60, 128);
    Place("hunter", 90, 128);
    BuildHeld();
    CreatureAI& a = Creature("A");
    CreatureAI& h = Creature("hunter");
    h.behavior = "Hunt";
    h.objTGT = a.sceneObject();
    a.loop = 0;
    for (const char* busy : {"ToFlee", "Battle", "ToTarget", "ToHunt", "Hunt"}) {
        a.behavior = busy;
        EXPECT_FALSE(a.FindEnemy()) << busy;
        EXPECT_EQ(a.behavior, busy);
    }
    // Idle, the same meat eater of its species hunting it is a threat it stands up to.
    a.behavior = "ToPath";
    ASSERT_TRUE(a.FindEnemy());
    EXPECT_EQ(a.behavior, "Battle");
    EXPECT_EQ(a.objTGT.get(), &h.sceneObject());
}

// A basin lower than the water on the left: shallow (1 unit) near x 40, deep (8 units) near x 10.
TEST_F(CreatureAISearch, water_is_found_where_it_is_shallow_enough_to_stand_in) {
    heightAt = [](float x, float) { return x < 25 ? 2.0f : x < 60 ? 9.0f : 12.0f; };
    lakes = {{0, 0, 60, kSize, 10}};
    Place("A", 100, 128);
    BuildHeld();
    CreatureAI& a = Creature("A");
    ASSERT_TRUE(a.FindWater());
    EXPECT_EQ(a.behavior, "ToWater");
    EXPECT_NEAR(a.posTGT.y, 10, 1e-3);
    EXPECT_GE(a.posTGT.x, 25);
    EXPECT_LT(a.posTGT.x, 60);
    EXPECT_FALSE(a.objTGT);
}

TEST_F(CreatureAISearch, deep_water_is_not_a_place_to_drink_and_a_creature_without_a_back_still_ends_its_search) {
    heightAt = [](float x, float) { return x < 60 ? 2.0f : 12.0f; };
    lakes = {{0, 0, 60, kSize, 10}};
    Place("A", 100, 128);
    BuildHeld();
    CreatureAI& a = Creature("A");
    EXPECT_FALSE(a.FindWater());
    EXPECT_TRUE(CreatureAI::IsZero(a.posTGT));
    a.withersSize = 0;  // rings 1 unit apart instead of never moving out
    a.FindWater();
    SUCCEED();
}

// A grazer looks at the four detail cells behind it on both axes: (xc-2..xc-1, zc-2..zc-1).
TEST_F(CreatureAISearch, a_grazer_finds_grass_only_in_the_four_cells_before_its_own) {
    struct Case {
        int dx, dz;
        bool found;
    };
    const Case cases[] = {{-1, -1, true}, {-2, -2, true}, {-2, -1, true}, {-1, -2, true},
                          {0, 0, false},  {-3, -1, false}, {0, -1, false}, {1, 1, false}};
    int cellX = 0, cellZ = 0;
    engine::TerrainData* data = nullptr;
    paint = [&](engine::TerrainData& d) {
        d.SetDetailResolution(128, 1);  // 2 units a cell
        data = &d;
    };
    Place("grazer", 101, 121, 0, [](CreatureAI& c) { c.Herbivorous = true; }, 0.6f);
    BuildHeld();
    CreatureAI& g = Creature("grazer");
    const Vector3 p = g.transform().position();
    cellX = static_cast<int>(p.x / 2);
    cellZ = static_cast<int>(p.z / 2);
    for (const Case& c : cases) {
        data->SetDetailResolution(128, 1);
        data->SetDetailLayer(cellX + c.dx, cellZ + c.dz, 0, 1, 1, {3});
        EXPECT_EQ(g.FindFood(), c.found) << c.dx << "," << c.dz;
        if (c.found) EXPECT_EQ(g.behavior, "ToFood");
    }
}

TEST_F(CreatureAISearch, a_grazer_at_the_terrains_edge_reads_no_cell_outside_the_map) {
    paint = [](engine::TerrainData& d) { d.SetDetailResolution(128, 1); };
    Place("grazer", 1, 1, 0, [](CreatureAI& c) { c.Herbivorous = true; }, 0.6f);
    BuildHeld();
    CreatureAI& g = Creature("grazer");
    g.transform().setPosition({1, kGround, 1});
    logLines.clear();
    EXPECT_FALSE(g.FindFood());
    for (auto& l : logLines) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

TEST_F(CreatureAISearch, a_failed_escape_draw_keeps_the_goal_and_widens_the_cone) {
    Place("A", 128, 128);
    BuildHeld();
    CreatureAI& a = Creature("A");
    a.CanWalk = false;  // nowhere to go: no way of moving at all
    a.posTGT = {5, 5, 5};
    a.angleAdd = 0;
    EXPECT_FALSE(a.FindPath(true));
    EXPECT_EQ(a.posTGT, (Vector3{5, 5, 5}));
    EXPECT_EQ(a.angleAdd, 5);
    EXPECT_FALSE(a.FindPath(false));
    EXPECT_TRUE(CreatureAI::IsZero(a.posTGT));
    a.angleAdd = 361;
    a.posTGT = {5, 5, 5};
    EXPECT_FALSE(a.FindPath(true));
    EXPECT_EQ(a.angleAdd, 0);
    EXPECT_TRUE(CreatureAI::IsZero(a.posTGT));

    a.CanWalk = true;
    ASSERT_TRUE(a.FindPath(false));
    const float d = engine::Vector3::Distance(a.posTGT, a.transform().position());
    EXPECT_GE(d, 4 * a.boxscale.z - 1);
    EXPECT_LE(d, 10 * a.boxscale.z + 1);
    EXPECT_NEAR(a.posTGT.y, kGround, 0.01f);  // on the ground below the drawn point
}

}  // namespace
