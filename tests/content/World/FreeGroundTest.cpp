// Points where something is put down (a spawn's random point, the mini-map's teleport) never lie inside a
// tree's trunk or a large rock: those are hollow shells a body would stay stuck in.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Script/Controller/FreeGround.h"
#include "content/World/BlockingProps.h"
#include "engine/nav/NavMesh.h"
#include "engine/terrain/TerrainGenerator.h"
#include "support/EngineFixture.h"

namespace {
using namespace engine;

// Whether p lies inside the prop's footprint (its box seen from above).
bool InFootprint(Vector3 p, const content::PropBlock& prop) {
    const Vector3 local = Quaternion::Euler(0, prop.yaw, 0).Inverse() * (p - prop.base);
    return std::abs(local.x) < prop.size.x * 0.5f && std::abs(local.z) < prop.size.z * 0.5f;
}

// A flat field 100 wide at height 5 with a trunk (1 m across) and a turned rock (6 x 4 m) on it, their
// colliders, and a navigation mesh baked round them.
class FreeGround : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TerrainGenSettings gen;
        gen.resolution = 65;
        gen.size = {100, 20, 100};
        gen.baseHeight = 5;
        terrain = TerrainGenerator::Generate(gen);
        props = {{.base = {10, 5, 0}, .size = {1, 8, 1}, .bottom = 0.5f, .round = true},
                 {.base = {-10, 5, 10}, .size = {6, 3, 4}, .bottom = 0.5f, .yaw = 30}};
        content::AddPropColliders(props);
        NavMeshBuildSettings settings;
        settings.cellSize = 0.5f;
        settings.tileSize = 32;
        mesh = NavMesh::Bake(settings, terrain.get(), {-50, 0, -50}, {}, content::PropObstacles(props, settings.cellSize));
        ASSERT_TRUE(mesh);
        NavMesh::SetActive(mesh);
        Step();
    }
    void TearDown() override {
        NavMesh::SetActive(nullptr);
        EngineFixture::TearDown();
    }
    std::shared_ptr<TerrainData> terrain;
    std::shared_ptr<NavMeshData> mesh;
    std::vector<content::PropBlock> props;
};

TEST_F(FreeGround, points_inside_a_trunk_or_a_rock_move_beside_it_and_every_other_point_stays) {
    struct Case {
        std::string what;
        Vector3 point;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"the trunk's middle", {10, 5, 0}, true},
        {"inside the trunk off its middle", {10.3f, 5, -0.2f}, true},
        {"the rock's middle", {-10, 5, 10}, true},
        {"inside the rock near a corner", props[1].base + Quaternion::Euler(0, 30, 0) * Vector3{2.6f, 0, 1.7f}, true},
        {"a little above the ground inside the rock", {-10, 6.5f, 10}, true},
        {"next to the trunk", {11, 5, 0}, false},
        {"next to the rock", props[1].base + Quaternion::Euler(0, 30, 0) * Vector3{3.6f, 0, 0}, false},
        {"open ground", {25, 5, -20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 out = game::OffBlockingProps(c.point);
        for (const auto& prop : props) EXPECT_FALSE(InFootprint(out, prop)) << out.x << ", " << out.z;
        EXPECT_FALSE(game::UnderBlockingProp(out));
        if (!c.moves) {
            EXPECT_EQ(out, c.point);
            continue;
        }
        EXPECT_LT(Vector3::Distance(out, c.point), 6) << "beside it, not far off";
        EXPECT_NEAR(out.y, 5, 0.5f) << "on the ground";
    }
}

TEST_F(FreeGround, without_a_navigation_mesh_a_point_stays_as_it_is) {
    NavMesh::SetActive(nullptr);
    EXPECT_EQ(game::OffBlockingProps({10, 5, 0}), (Vector3{10, 5, 0}));
}

}  // namespace
