/*
 * Checks navigation meshes from baking to agents that walk on them. One fixture bakes a flat field
 * with a wall and a closed pen and makes the result the active mesh, which the path, raycast and
 * sampling queries and the agents then use. A second, empty fixture serves tests that bake their
 * own terrain to check slope and water limits, repeatability, progress reports and refused input.
 * Because queries go through the active mesh, SetActive has to come before them, and replacing the
 * mesh affects agents that already exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGenerator.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Starts at the second corner, so an empty or single-corner path has length 0.
float PathLength(const std::vector<Vector3>& corners) {
    float d = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
    return d;
}

// Whether the segment a-b crosses the box (in x and z only).
bool CrossesBox2D(Vector3 a, Vector3 b, const NavMeshBuildBox& box) {
    for (int i = 0; i <= 100; ++i) {
        Vector3 p = Vector3::Lerp(a, b, static_cast<float>(i) / 100);
        if (std::fabs(p.x - box.center.x) < box.size.x / 2 && std::fabs(p.z - box.center.z) < box.size.z / 2) return true;
    }
    return false;
}

// A 100 x 100 field at height 5 (terrain placed at (-50, 0, -50)), with a wall across the middle that
// leaves a gap at the north end, and a closed pen in the south-east corner.
class NavMeshTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TerrainGenSettings gen;
        gen.resolution = 65;
        gen.size = {100, 20, 100};
        gen.baseHeight = 5;
        terrain = TerrainGenerator::Generate(gen);
        // Centre and size put the wall at x -1 to 1 and z -50 to 30. It therefore touches the
        // southern edge of the field and leaves the last 20 units in the north open.
        wall = {{0, 6, -10}, {2, 4, 80}, Quaternion::identity()};
        // The long sides lie 10 apart and are 1 thick, so the short sides are 11 long to cover the
        // corners. A shorter side could leave a gap and make the inside reachable.
        pen = {{{30, 6, -30}, {20, 4, 1}, {}}, {{30, 6, -40}, {20, 4, 1}, {}}, {{20, 6, -35}, {1, 4, 11}, {}}, {{40, 6, -35}, {1, 4, 11}, {}}};
        std::vector<NavMeshBuildBox> boxes = pen;
        boxes.push_back(wall);
        settings.cellSize = 0.5f;
        settings.tileSize = 32;
        data = NavMesh::Bake(settings, terrain.get(), {-50, 0, -50}, {}, boxes);
        // A fatal failure in SetUp makes the test body be skipped, so the tests can rely on data
        // being set.
        ASSERT_TRUE(data);
        NavMesh::SetActive(data);
    }

    std::shared_ptr<TerrainData> terrain;
    NavMeshBuildSettings settings;
    NavMeshBuildBox wall;
    std::vector<NavMeshBuildBox> pen;
    std::shared_ptr<NavMeshData> data;
    // Both points lie at z = -20, on opposite sides of the wall and outside the pen, whose
    // northern face is at z = -29.5.
    const Vector3 west{-20, 5, -20}, east{20, 5, -20};
};

TEST_F(NavMeshTest, path_goes_around_an_obstacle) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(west, east, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, west.x, 0.5f);
    EXPECT_NEAR(path.corners.back().x, east.x, 0.5f);
    EXPECT_NEAR(path.corners.back().y, 5, 0.5f);
    // Through the gap north of the wall (z > 30), never across it.
    EXPECT_GT(PathLength(path.corners), 2 * 40);
    for (std::size_t i = 1; i < path.corners.size(); ++i) EXPECT_FALSE(CrossesBox2D(path.corners[i - 1], path.corners[i], wall));

    NavMeshHit hit;
    // Raycast returns true when something blocks the way. The wall's near face is at x = -1, and
    // the hit has to lie between x = -3 and the wall's centre.
    EXPECT_TRUE(NavMesh::Raycast(west, east, hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_LT(hit.position.x, wall.center.x);
    EXPECT_GT(hit.position.x, wall.center.x - 3);
    EXPECT_FALSE(NavMesh::Raycast(west, {-20, 5, 20}, hit, NavMesh::AllAreas));
    // An unblocked ray returns false but still fills in the hit, with the end point as its
    // position.
    EXPECT_NEAR(hit.position.z, 20, 0.01f);
}

TEST_F(NavMeshTest, unreachable_targets_give_partial_or_no_path) {
    NavMeshPath path;
    // Inside the closed pen: on the mesh, but cut off.
    ASSERT_TRUE(NavMesh::CalculatePath(west, {30, 5, -35}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // The pen's centre is 5.5 units from the outer faces of its long sides, so a path that ends
    // outside is well over 3 units away.
    EXPECT_GT(Vector3::Distance(path.corners.back(), {30, 5, -35}), 3);

    // Far off the mesh.
    EXPECT_FALSE(NavMesh::CalculatePath(west, {500, 5, 500}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    // path still held the partial result from before: a failed call must clear it, not leave old
    // corners behind.
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(NavMesh::CalculatePath({500, 5, 500}, west, NavMesh::AllAreas, path));
    // An area mask without the walkable area finds nothing.
    EXPECT_FALSE(NavMesh::CalculatePath(west, east, 0, path));
}

TEST_F(NavMeshTest, sample_position_finds_the_nearest_mesh_point_within_reach) {
    NavMeshHit hit;
    // The point is 4 units above the ground at height 5, so a reach of 5 finds the mesh and the
    // reach of 3 further down does not.
    ASSERT_TRUE(NavMesh::SamplePosition({-20, 9, -20}, hit, 5, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 5, 0.3f);
    EXPECT_NEAR(hit.distance, 4, 0.3f);
    EXPECT_EQ(hit.mask, 1);
    EXPECT_FALSE(NavMesh::SamplePosition({-20, 9, -20}, hit, 3, NavMesh::AllAreas));
    // hit was filled by the successful call above, so this checks that a failure resets it.
    EXPECT_FALSE(hit.hit);
    // On the wall's footprint the nearest point lies beside it.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 5, -10}, hit, 4, NavMesh::AllAreas));
    EXPECT_GT(std::fabs(hit.position.x), 1);

    // Passing null leaves no active mesh. Queries then answer false and need no check by the
    // caller.
    NavMesh::SetActive(nullptr);
    EXPECT_FALSE(NavMesh::SamplePosition({-20, 5, -20}, hit, 5, NavMesh::AllAreas));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath(west, east, NavMesh::AllAreas, path));
}

TEST_F(NavMeshTest, agent_reaches_its_destination_around_the_wall) {
    SceneObject& deer = SceneObject::Create("Deer");
    deer.transform().setPosition({-20, 8, -20});
    auto& agent = deer.AddComponent<NavMeshAgent>();
    agent.speed = 6;
    agent.stoppingDistance = 0.5f;
    // No step has run yet: adding the component is enough to bind the agent and bring the object
    // down from height 8.
    ASSERT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(deer.transform().position().y, 5, 0.3f);  // placed on the mesh

    ASSERT_TRUE(agent.SetDestination(east));
    EXPECT_TRUE(agent.pathPending());
    bool crossedWall = false;
    bool arrived = StepUntil(
        [&] {
            Vector3 p = deer.transform().position();
            // The wall's own footprint, centred at z = -10 with half extents 1 and 40, checked on
            // each step because a shortcut would not show in the final position.
            if (std::fabs(p.x) < 1 && std::fabs(p.z + 10) < 40) crossedWall = true;
            // The path is worked out after SetDestination returns, so the pending flag is tested
            // first. Zero velocity is required too, because an agent within stopping distance may
            // still be slowing down.
            return !agent.pathPending() && agent.hasPath() && agent.remainingDistance() <= agent.stoppingDistance + 0.05f &&
                   agent.velocity().sqrMagnitude() == 0;
        },
        60 * 60);
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(crossedWall);
    Vector3 p = deer.transform().position();
    // Height is left out here and checked separately below, so an offset from the ground does not
    // add to the distance.
    EXPECT_LT(Vector3::Distance({p.x, 0, p.z}, {east.x, 0, east.z}), agent.stoppingDistance + 0.1f);
    EXPECT_NEAR(p.y, 5, 0.3f);

    // Stopped agents stand still; Warp places them elsewhere and drops the path.
    ASSERT_TRUE(agent.SetDestination(west));
    agent.setIsStopped(true);
    Step(30);
    // p is the resting place from before the new destination, so even the start of a move would
    // show.
    EXPECT_LT(Vector3::Distance(deer.transform().position(), p), 1e-3f);
    EXPECT_TRUE(agent.Warp({-30, 5, 30}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(deer.transform().position().x, -30, 0.3f);
    EXPECT_FALSE(agent.Warp({900, 5, 900}));
}

TEST_F(NavMeshTest, agent_off_the_mesh_refuses_destinations) {
    SceneObject& bird = SceneObject::Create("Bird");
    bird.transform().setPosition({0, 200, 0});
    auto& agent = bird.AddComponent<NavMeshAgent>();
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_TRUE(LoggedContaining("not close enough to a navigation mesh"));
    EXPECT_FALSE(agent.SetDestination(east));
    EXPECT_FALSE(agent.SetDestination(east));
    // Both calls are refused, but the message is logged once, so code that retries every frame
    // does not flood the log.
    EXPECT_EQ(CountLogged("Navigation agent 'Bird' is not on a navigation mesh; no destination set"), 1);
    // Moving the object is enough: on the next step the agent finds the mesh by itself, without
    // being added again.
    bird.transform().setPosition(west);
    Step();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.SetDestination(east));
}

TEST_F(NavMeshTest, a_failed_warp_after_the_mesh_is_replaced_still_lets_the_agent_move_onto_the_new_mesh) {
    SceneObject& cow = SceneObject::Create("Cow");
    cow.transform().setPosition(west);
    auto& agent = cow.AddComponent<NavMeshAgent>();
    Step();
    ASSERT_TRUE(agent.isOnNavMesh());
    // The same field three units higher.
    auto raised = NavMesh::Bake(settings, terrain.get(), {-50, 3, -50});
    ASSERT_TRUE(raised);
    NavMesh::SetActive(raised);
    // No step runs between the swap and this call, so the agent's regular update has not yet dealt
    // with the new mesh. The failed warp must not keep the step below from moving the agent up to
    // it.
    EXPECT_FALSE(agent.Warp({900, 5, 900}));
    Step();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.nextPosition().y, 8, 0.3f);
    EXPECT_NEAR(cow.transform().position().y, 8, 0.3f);
}

// Shares the engine set-up but has no active mesh of its own, so each test bakes what it needs.
class NavMeshBakeTest : public testing_support::EngineFixture {};

TEST_F(NavMeshBakeTest, steep_slopes_and_water_are_left_out_by_settings) {
    // A 30-degree ramp as an extra mesh, standing on a small plain with a lake.
    TerrainGenSettings gen;
    gen.resolution = 65;
    gen.size = {100, 20, 100};
    gen.baseHeight = 6;
    gen.lake = {true, {70, 70}, 15, 4, 3};
    auto terrain = TerrainGenerator::Generate(gen);
    float rise = std::tan(30 * Mathf::Deg2Rad) * 6;
    // The ramp climbs 6 * tan(30 degrees) = 3.46 units over 6. The index order makes both
    // triangles face up, which matters because the walkable test depends on the direction of the
    // normal.
    NavMeshBuildMesh ramp{{{10, 6, 10}, {16, 6 + rise, 10}, {16, 6 + rise, 20}, {10, 6, 20}}, {0, 2, 1, 0, 3, 2}};
    // The ramp point is 1.73 units above the plain, so a reach of 0.8 cannot find the ground
    // instead. Around the lake point a reach of 1.5 ends at height 3, below the water level of 4,
    // so a dry bank cannot be found by mistake.
    const Vector3 onRamp{13, 6 + rise / 2, 15}, inLake{70, 1.5f, 70};

    struct Case {
        float slope;
        std::optional<float> water;
        bool rampWalkable, lakeWalkable;
    };
    // A limit of 20 degrees leaves out the 30-degree ramp and 45 lets it in. Without a water level
    // the lake bed is ordinary ground.
    const Case cases[] = {{20, std::nullopt, false, true}, {45, std::nullopt, true, true}, {45, 4.0f, true, false}};
    for (const Case& c : cases) {
        NavMeshBuildSettings s;
        s.agentSlope = c.slope;
        s.waterLevel = c.water;
        auto data = NavMesh::Bake(s, terrain.get(), {}, {ramp});
        ASSERT_TRUE(data);
        NavMesh::SetActive(data);
        NavMeshHit hit;
        SCOPED_TRACE(c.slope);
        bool ramped = NavMesh::SamplePosition(onRamp, hit, 0.8f, NavMesh::AllAreas);
        EXPECT_EQ(ramped, c.rampWalkable);
        EXPECT_EQ(NavMesh::SamplePosition(inLake, hit, 1.5f, NavMesh::AllAreas), c.lakeWalkable);
    }
}

TEST_F(NavMeshBakeTest, bakes_on_a_worker_thread_and_gives_the_same_mesh_each_time) {
    TerrainGenSettings gen;
    gen.seed = 3;
    gen.resolution = 129;
    gen.size = {200, 40, 200};
    gen.hills = {10, 25, 40};
    auto terrain = TerrainGenerator::Generate(gen);
    std::shared_ptr<NavMeshData> a, b;
    std::vector<float> progress;
    // Both bakes may run at the same time and read the same terrain. The progress list is filled
    // during the worker's bake and is read only after the join, so it needs no lock.
    std::thread worker([&] { a = NavMesh::Bake({}, terrain.get(), {}, {}, {}, [&](float p) { progress.push_back(p); }); });
    b = NavMesh::Bake({}, terrain.get(), {});
    worker.join();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->polygonCount(), b->polygonCount());
    EXPECT_EQ(a->tileCount(), b->tileCount());
    EXPECT_GT(a->polygonCount(), 0);
    ASSERT_FALSE(progress.empty());
    // Reports may repeat a value but must not go back, and the last one has to be exactly 1.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);
}

TEST_F(NavMeshBakeTest, nothing_to_bake_or_bad_settings_are_logged_errors) {
    EXPECT_EQ(NavMesh::Bake({}, nullptr, {}), nullptr);
    EXPECT_TRUE(LoggedContaining("no terrain and no meshes"));
    NavMeshBuildSettings bad;
    bad.cellSize = 0;
    // A terrain is supplied so that the bake cannot fail for lack of input and the zero cell size
    // is what gets reported.
    TerrainData flat;
    EXPECT_EQ(NavMesh::Bake(bad, &flat, {}), nullptr);
    EXPECT_TRUE(LoggedContaining("unusable settings"));
    // One vertex but indices up to 2. With no other geometry in the call, rejecting this mesh
    // leaves nothing to bake, so the result is null.
    NavMeshBuildMesh broken{{{0, 0, 0}}, {0, 1, 2}};
    auto onlyBroken = NavMesh::Bake({}, nullptr, {}, {broken});
    EXPECT_EQ(onlyBroken, nullptr);
    EXPECT_TRUE(LoggedContaining("index outside its vertices"));
}

}  // namespace
