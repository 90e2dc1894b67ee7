/*
 * Checks how a flock box fills itself with agents, steers them and keeps count of them. A test
 * describes the populations, makeBox builds the box, and the first steps let it start and create
 * its agents, either by itself or through a group. After that the tests either watch the agents
 * move over simulated time or change the counts through ResetAgentNum and toggle the object to see
 * what is refilled. CountingGroup records the requests the box makes, so they can be compared with
 * the box's own counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/flock/FlockBox.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A group that supplies fresh copies and counts what the box asks of it.
class CountingGroup : public flock::FlockGroup {
public:
    const ObjectTemplate* source = nullptr;
    std::vector<std::string> pools;
    int spawned = 0;
    int removed = 0;
    void CreatePrefabPool(const std::string& name) override { pools.push_back(name); }
    // Ignores the requested name and copies the one source template, so a Carp population filled
    // through this group also gets copies of Perch. The counts in the tests therefore follow the
    // population being filled, not the template of the copy.
    flock::FlockAgent* SpawnerFish(const std::string&) override {
        ++spawned;
        return Instantiate(*source).GetComponent<flock::FlockAgent>();
    }
    void RemovePlayer() override { ++removed; }
};

class FlockBoxTest : public testing_support::EngineFixture {
protected:
    ObjectTemplate perch{"Perch", [](SceneObject& root) { root.AddComponent<flock::FlockAgent>(); }};
    ObjectTemplate carp{"Carp", [](SceneObject& root) { root.AddComponent<flock::FlockAgent>(); }};

    // Without a group the box still fills itself. The group is attached before any step runs, so
    // it is already in place when the box first starts.
    flock::FlockBox& makeBox(std::vector<flock::FlockBox::Population> populations, CountingGroup** group = nullptr) {
        auto& obj = SceneObject::Create("School");
        obj.transform().setPosition({100, 5, 100});
        auto& box = obj.AddComponent<flock::FlockBox>();
        box.populations = std::move(populations);
        if (group) {
            *group = &obj.AddComponent<CountingGroup>();
            (*group)->source = &perch;
            box.groupStat = *group;
        }
        return box;
    }
};

// Over a simulated minute of frames, sampled every half second after the first second: every agent
// stays inside the box and no two come much nearer than the separation distance.
TEST_F(FlockBoxTest, agents_stay_inside_their_box_and_keep_their_separation_for_a_minute) {
    auto& box = makeBox({{.prefab = &perch, .population = 60}});
    box.boxSize = {12, 6, 12};
    Step(2);
    ASSERT_EQ(box.Agents().size(), 60u);
    const Vector3 half = box.boxSize * 0.5f;
    float nearest = 1e9f;
    double meanNearest = 0;
    int samples = 0;
    // Gives the flock a second to spread out from its starting places before distances are
    // measured.
    Advance(1);
    // 118 samples of half a second are 59 s, which with the first second make the minute.
    for (int s = 0; s < 118; ++s) {
        Advance(0.5f);
        auto agents = box.Agents();
        for (std::size_t i = 0; i < agents.size(); ++i) {
            // Local positions, because the box stands at (100, 5, 100) and its limits are measured
            // from its own centre: 6, 3 and 6 on the three axes here.
            const Vector3 p = agents[i]->transform().localPosition();
            ASSERT_LE(std::fabs(p.x), half.x + 1e-4f) << "sample " << s;
            ASSERT_LE(std::fabs(p.y), half.y + 1e-4f) << "sample " << s;
            ASSERT_LE(std::fabs(p.z), half.z + 1e-4f) << "sample " << s;
            // Distance from this agent to its closest neighbour. It starts far above any distance
            // possible in the box, so the first neighbour replaces it.
            float own = 1e9f;
            for (std::size_t j = 0; j < agents.size(); ++j)
                if (i != j) own = std::min(own, Vector3::Distance(p, agents[j]->transform().localPosition()));
            nearest = std::min(nearest, own);
            meanNearest += own;
            ++samples;
        }
    }
    // Two bounds: the single worst pair in the whole run may close to half the separation
    // distance, but the average closest neighbour must stay within a tenth of it.
    EXPECT_GE(nearest, 0.5f * box.separationDistance);
    EXPECT_GE(meanNearest / samples, 0.9 * box.separationDistance);
    // The flock moves: agents do not settle on the walls.
    for (auto* a : box.Agents()) EXPECT_GE(a->velocity.magnitude(), box.minSpeed - 1e-4f);
}

TEST_F(FlockBoxTest, the_first_start_fills_every_population_through_the_group) {
    CountingGroup* group = nullptr;
    auto& box = makeBox({{.prefab = &perch, .population = 3}, {.prefab = &carp, .population = 5}}, &group);
    Step(2);
    EXPECT_TRUE(box.IsStart);
    EXPECT_EQ(group->pools, (std::vector<std::string>{"Perch", "Carp"}));
    EXPECT_EQ(group->spawned, 8);
    EXPECT_EQ(box.populations[0].currentNum, 3);
    EXPECT_EQ(box.populations[1].currentNum, 5);
    EXPECT_EQ(box.Agents().size(), 8u);
}

TEST_F(FlockBoxTest, a_population_without_a_template_ends_the_filling_and_leaves_the_box_unstarted) {
    // The gap sits in the middle on purpose: the 2 agents before it are made, and the valid
    // population after it is never reached.
    auto& box = makeBox({{.prefab = &perch, .population = 2}, {.prefab = nullptr, .population = 4}, {.prefab = &carp, .population = 3}});
    Step(2);
    EXPECT_FALSE(box.IsStart);
    EXPECT_EQ(box.Agents().size(), 2u);
    EXPECT_EQ(box.populations[2].currentNum, 0);
}

// Which population a departed agent is charged to, and when the group is told to go: a population
// that counted one or none before it runs out.
TEST_F(FlockBoxTest, a_departed_agent_lowers_the_first_population_its_name_contains) {
    struct Case {
        std::vector<std::string> departed;
        int perch, carp, removed;
    } cases[] = {
        {{"Perch001", "Perch002"}, 1, 5, 0},
        {{"Perch001", "Perch002", "Perch003"}, 0, 5, 1},   // three of the first empty the school, five remain
        {{"Trout001"}, 3, 5, 0},                          // matches no population
        {{"Carp001"}, 3, 4, 0},
        {{"Perch001", "Perch002", "Perch003", "Perch004"}, 0, 5, 2},  // never below 0
    };
    for (const auto& c : cases) {
        CountingGroup* group = nullptr;
        auto& box = makeBox({{.prefab = &perch, .population = 3}, {.prefab = &carp, .population = 5}}, &group);
        Step(2);
        // Traced for the last case: Perch goes 3, 2, 1, 0. The third departure finds a count of 1
        // and the fourth finds 0, so each of these two tells the group to go and removed ends at
        // 2.
        for (const auto& name : c.departed) box.ResetAgentNum(name);
        EXPECT_EQ(box.populations[0].currentNum, c.perch) << c.departed.size();
        EXPECT_EQ(box.populations[1].currentNum, c.carp);
        EXPECT_EQ(group->removed, c.removed);
        // The box and its group go at once, so no earlier school is still running during the next
        // case.
        DestroyImmediate(box.sceneObject());
    }
}

TEST_F(FlockBoxTest, a_later_enable_refills_what_is_missing_and_nothing_when_full) {
    CountingGroup* group = nullptr;
    auto& box = makeBox({{.prefab = &perch, .population = 3}, {.prefab = &carp, .population = 5}}, &group);
    Step(2);
    box.sceneObject().SetActive(false);
    box.sceneObject().SetActive(true);
    EXPECT_EQ(group->spawned, 8);  // full: nothing made

    box.sceneObject().SetActive(false);
    // Two departures lower Carp from 5 to 3 while the box is off; the next enable makes just those
    // 2, taking spawned from 8 to 10.
    box.ResetAgentNum("Carp001");
    box.ResetAgentNum("Carp002");
    box.sceneObject().SetActive(true);
    EXPECT_EQ(group->spawned, 10);
    EXPECT_EQ(box.populations[1].currentNum, 5);
}

TEST_F(FlockBoxTest, an_agent_given_back_elsewhere_or_switched_off_is_no_longer_steered) {
    auto& box = makeBox({{.prefab = &perch, .population = 4}});
    Step(2);
    auto agents = box.Agents();
    ASSERT_EQ(agents.size(), 4u);
    agents[0]->setEnabled(false);
    // Taken after the agent is switched off, so any later difference would mean the box still
    // moves it.
    const Vector3 still = agents[0]->transform().localPosition();
    auto& elsewhere = SceneObject::Create("Pool");
    agents[1]->sceneObject().SetParent(&elsewhere);
    Step(10);
    // Four agents less the disabled one and the one now under another parent.
    EXPECT_EQ(box.Agents().size(), 2u);
    EXPECT_EQ(agents[0]->transform().localPosition(), still);
}

}  // namespace
