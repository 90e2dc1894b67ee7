// Terrains in the window: layers by slope, and the meshes they scatter out to their draw distance.
#include <cmath>
#include <memory>

#include "display/WindowFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "engine/ui/Canvas.h"

namespace display_test {
namespace {
using namespace engine;

// 200 x 200 m: flat ground in the left half, a steep wall rising in the right half; one red block
// (a "tree") in the middle of the flat part, drawn out to 150 m.
class TerrainDraw : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        for (auto* c : FindObjectsOfType<Canvas>()) c->setEnabled(false);
        for (auto* c : FindObjectsOfType<Camera>()) c->setEnabled(false);
        data = std::make_shared<TerrainData>();
        data->setHeightmapResolution(65);
        data->setSize({200, 100, 200});
        std::vector<float> heights(65 * 65);
        for (int z = 0; z < 65; ++z)
            for (int x = 0; x < 65; ++x) heights[static_cast<std::size_t>(z * 65 + x)] = x < 40 ? 0.0f : (x - 40) * 0.03f;
        data->SetHeights(heights);
        auto block = std::make_unique<Mesh>("Block");
        block->setVertices({{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}, {-3, 6, -3}, {3, 6, -3}, {3, 6, 3}, {-3, 6, 3}});
        block->setTriangles({4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2});
        block->setColors(std::vector<Color>(8, Color{0.9f, 0.1f, 0.1f, 1}));
        Resources::Add("Test/Block", std::move(block));
        data->setTreePrototypes({{.mesh = "Test/Block", .materials = {}, .drawDistance = 150}});
        data->setTreeInstances({{.position = {0.3f, 0, 0.5f}}});
        SceneObject::Create("Ground").AddComponent<Terrain>().setTerrainData(data);

        auto& eye = SceneObject::Create("TerrainCamera");
        eye.setTag("MainCamera");
        camera = &eye.AddComponent<Camera>();
        camera->farClipPlane = 1000;
        place(100);
        Step(2);
    }
    // The camera `height` above the block, looking straight down.
    void place(float height) {
        camera->transform().setPosition({60, height, 100});
        camera->transform().setRotation(Quaternion::Euler(90, 0, 0));
    }
    Vector2 screenOf(Vector3 world) const {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    std::shared_ptr<TerrainData> data;
    Camera* camera = nullptr;
};

TEST_F(TerrainDraw, flat_ground_is_grass_steep_ground_rock_and_a_tree_shows_out_to_its_distance) {
    const Texture& near = Capture();
    SavePicture(near, "terrain-near.png");
    const Color tree = PixelAt(near, screenOf({60, 6, 100}));
    EXPECT_GT(tree.r, 0.5f);
    EXPECT_LT(tree.g, 0.35f) << "the block's own red";
    // Mostly grass on the flat (dirt comes in patches), grey rock all over the wall.
    int green = 0, grey = 0, samples = 0;
    for (float z = 40; z <= 160; z += 20) {
        for (float x = 30; x <= 90; x += 20) {
            const Color c = PixelAt(near, screenOf({x, 0, z}));
            if (c.g > c.r && c.g > c.b) ++green;
            ++samples;
        }
        const Color wall = PixelAt(near, screenOf({160, 45, z}));
        if (std::fabs(wall.g - wall.r) < 0.06f && std::fabs(wall.b - wall.r) < 0.08f) ++grey;
    }
    EXPECT_GE(green, samples * 2 / 3) << green << " of " << samples;
    EXPECT_EQ(grey, 7);

    place(170);  // beyond the block's draw distance
    Step();
    const Texture& far = Capture();
    SavePicture(far, "terrain-far.png");
    const Color ground = PixelAt(far, screenOf({60, 0, 100}));
    EXPECT_GT(ground.g, 0.3f) << "the ground shows where the block was, not its red";
}

}  // namespace
}  // namespace display_test
