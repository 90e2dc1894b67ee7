// Skinned, animated models in the window: a bar of two bones whose animator raises its tail half.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/WindowFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"

namespace display_test {
namespace {
using namespace engine;

// A square bar from x = -1 to 1, 0.4 thick, in rings every 0.5; "Hips" holds the left half, "Tail"
// (at x = 0) the right half; the middle ring is shared between both bones, or (oneBone) follows the
// hips alone, which the window draws through its one-bone path. Vertex colours run from red to yellow.
Mesh& barMesh(bool oneBone) {
    // Each call makes a mesh of its own, so a caller can recolour one bar without touching
    // another.
    Mesh& mesh = Mesh::Create("Bar");
    std::vector<Vector3> v;
    std::vector<Color> colours;
    std::vector<BoneWeight> weights;
    const float h = 0.2f;
    for (int i = 0; i <= 4; ++i) {
        const float x = -1 + 0.5f * static_cast<float>(i);
        // The pair holds y and z of a corner, walked round the square. Ring i owns vertices i*4 to
        // i*4+3, which the triangle indices below count on: 5 rings give 20 vertices, 0 to 19.
        for (Vector2 c : {Vector2{-h, -h}, Vector2{h, -h}, Vector2{h, h}, Vector2{-h, h}}) {
            v.push_back({x, c.x, c.y});
            colours.push_back(Color::Lerp(Color{0.9f, 0.1f, 0.1f, 1}, Color{0.9f, 0.8f, 0.1f, 1}, static_cast<float>(i) / 4));
            BoneWeight w;
            w.boneIndex = {0, 1, 0, 0};
            const float middle = oneBone ? 1.0f : 0.5f;
            // The ring at x = 0 gets 0.5 and 0.5 when blended, so it follows both bones when the
            // tail turns; with oneBone it gets 1 and 0. Either way the weights of a vertex add up
            // to 1.
            w.weight = {x < 0 ? 1.0f : (x > 0 ? 0.0f : middle), x < 0 ? 0.0f : (x > 0 ? 1.0f : 1 - middle), 0, 0};
            // Puts the tail in the first slot with the whole weight, so that with oneBone every
            // vertex names its single bone in slot 0.
            if (oneBone && x > 0) w.boneIndex = {1, 0, 0, 0}, w.weight = {1, 0, 0, 0};
            weights.push_back(w);
        }
    }
    std::vector<int> t;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            // a and b are neighbours on one ring, c and d the same corners on the next. The % 4
            // closes the square: for i = 0, k = 3 the quad is a = 3, b = 0, c = 7, d = 4.
            const int a = i * 4 + k, b = i * 4 + (k + 1) % 4, c = a + 4, d = b + 4;
            t.insert(t.end(), {a, c, b, b, c, d});
        }
    // The two ends, rings 0 and 4, are wound in opposite orders so that they face opposite ways.
    t.insert(t.end(), {0, 1, 2, 0, 2, 3, 16, 18, 17, 16, 19, 18});
    mesh.setVertices(v);
    mesh.setTriangles(t);
    mesh.setColors(colours);
    // A bone's position is relative to its parent: the hips sit at x = -1 and the tail 1 further
    // on, at x = 0, which is the point it turns about.
    mesh.setSkeleton({MeshBone{"Hips", -1, {-1, 0, 0}, {}, {1, 1, 1}}, MeshBone{"Tail", 0, {1, 0, 0}, {}, {1, 1, 1}}});
    mesh.setBoneWeights(weights);
    mesh.RecalculateNormals(60);
    return mesh;
}

// Fills the asset from its JSON before handing it over, as the pointer is empty after the move.
void addAsset(const std::string& path, std::unique_ptr<DataAsset> asset, const char* text) {
    asset->FromJson(nlohmann::json::parse(text));
    Resources::Add(path, std::move(asset));
}

// The parameter is barMesh's oneBone, so the same test runs over both ways of weighting.
class SkinnedDraw : public WindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // The bar alone in front of a camera of its own, on a plain background, the UI hidden.
    void SetUp() override {
        WindowTest::SetUp();
        for (auto* c : FindObjectsOfType<Canvas>()) c->setEnabled(false);
        // Done before the test's own camera exists, or that one would be switched off too.
        for (auto* c : FindObjectsOfType<Camera>()) c->setEnabled(false);
        auto& eye = SceneObject::Create("BarCamera");
        eye.transform().setPosition({0, 0.5f, -5});
        camera = &eye.AddComponent<Camera>();
        camera->backgroundColor = {0.1f, 0.1f, 0.3f, 1};
        eye.setTag("MainCamera");

        addAsset("Test/Clips/Flat", std::make_unique<AnimationClip>(),
                 R"({"length": 1, "loop": true, "curves": [{"bone": "Tail", "euler": {"times": [0], "values": [0,0,0]}}]})");
        // A single key holds the pose for the whole clip. Turning 90 degrees about z swings the
        // tail from +x to +y.
        addAsset("Test/Clips/Raised", std::make_unique<AnimationClip>(),
                 R"({"length": 1, "loop": true, "curves": [{"bone": "Tail", "euler": {"times": [0], "values": [0,0,90]}}]})");
        // The graph has no way back from Raised: once Up is set, the tail stays up.
        addAsset("Test/Graph", std::make_unique<AnimatorGraph>(), R"({"parameters": [{"name": "Up", "type": "bool"}],
            "states": [{"name": "Flat", "loop": true, "clip": "Flat"}, {"name": "Raised", "loop": true, "clip": "Raised"}],
            "transitions": [{"from": "Flat", "to": "Raised", "conditions": [{"param": "Up", "mode": "If"}]}]})");

        model = &SceneObject::Create("BarModel");
        auto& skin = SceneObject::Create("Body", model).AddComponent<SkinnedMeshRenderer>();
        skin.setSharedMesh(&barMesh(GetParam()));
        skin.setSharedMaterial(&Material::Create("BarSkin"));
        // The bones come from the mesh's skeleton, so the mesh has to be set first.
        skin.CreateBones(model->transform());
        animator = &model->AddComponent<Animator>();
        animator->setClipFolder("Test/Clips");
        animator->setRuntimeAnimatorController(Resources::Load<AnimatorGraph>("Test/Graph"));
        Step(3);
    }
    Vector2 screenOf(Vector3 world) const {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    Camera* camera = nullptr;
    SceneObject* model = nullptr;
    Animator* animator = nullptr;
};

TEST_P(SkinnedDraw, raising_a_bone_moves_the_pixels_its_vertices_draw) {
    // The tail turns about the origin, so what lay at (0.8, 0) ends up at (0, 0.8); (-0.6, 0) lies
    // on the hips' half, which must not move. The camera stays put, so these screen points serve
    // for both pictures.
    const Vector2 tip = screenOf({0.8f, 0, 0}), above = screenOf({0, 0.8f, 0}), root = screenOf({-0.6f, 0, 0});
    const Texture& flat = Capture();
    SavePicture(flat, "bar-flat.png");
    // Colours are kept by value, so nothing after the second Capture depends on the first frame.
    const Color tipBefore = PixelAt(flat, tip), aboveBefore = PixelAt(flat, above), rootBefore = PixelAt(flat, root);
    EXPECT_FALSE(SameColour(tipBefore, camera->backgroundColor, 0.08f)) << "the tail lies along x";
    EXPECT_TRUE(SameColour(aboveBefore, camera->backgroundColor, 0.08f)) << "nothing above the middle yet";

    animator->SetBool("Up", true);
    Step(3);
    const Texture& raised = Capture();
    SavePicture(raised, "bar-raised.png");
    EXPECT_TRUE(SameColour(PixelAt(raised, tip), camera->backgroundColor, 0.08f)) << "the tail left its place";
    const Color aboveAfter = PixelAt(raised, above);
    // The bar's vertices all have red 0.9 and the background 0.1, so 0.5 tells them apart.
    EXPECT_GT(aboveAfter.r, 0.5f) << "the raised tail draws above the middle, in its own colours";
    EXPECT_TRUE(SameColour(PixelAt(raised, root), rootBefore, 0.03f)) << "the hips stayed";
}

INSTANTIATE_TEST_SUITE_P(Weights, SkinnedDraw, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "one_bone" : "blended"; });

// By its size on screen a skinned model is drawn as itself, as its far model (here the same bar in
// blue), or, a speck, not at all.
class SkinnedLevels : public WindowTest {};

TEST_F(SkinnedLevels, a_model_small_on_screen_draws_its_far_model_and_a_speck_nothing) {
    for (auto* c : FindObjectsOfType<Canvas>()) c->setEnabled(false);
    for (auto* c : FindObjectsOfType<Camera>()) c->setEnabled(false);
    auto& eye = SceneObject::Create("LevelsCamera");
    auto& camera = eye.AddComponent<Camera>();
    camera.backgroundColor = {0.1f, 0.1f, 0.3f, 1};
    eye.setTag("MainCamera");
    auto& model = SceneObject::Create("BarModel");
    auto& skin = SceneObject::Create("Body", &model).AddComponent<SkinnedMeshRenderer>();
    skin.setSharedMesh(&barMesh(true));
    Mesh& far = barMesh(true);
    // One colour for each vertex, the same blue throughout, against the near bar's red to yellow.
    far.setColors(std::vector<Color>(static_cast<std::size_t>(far.vertexCount()), Color{0.1f, 0.2f, 0.9f, 1}));
    skin.setFarMesh(&far);
    skin.setSharedMaterial(&Material::Create("BarSkin"));
    skin.CreateBones(model.transform());
    // The bar is 2 m long: ~260 px across at 5 m, ~65 px at 20 m, ~3 px at 400 m.
    struct Case {
        float distance;
        const char* expect;
    } cases[] = {{5, "full"}, {20, "far"}, {400, "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        // The camera stays at the origin looking along +z, so z is the distance.
        model.transform().setPosition({0, 0, c.distance});
        Step(2);
        // The middle of the bar's left half, away from its edges and ends.
        const Vector3 at = camera.WorldToScreenPoint({-0.5f, 0, c.distance});
        const Color seen = PixelAt(Capture(), {at.x, at.y});
        if (std::string(c.expect) == "none") {
            EXPECT_TRUE(SameColour(seen, camera.backgroundColor, 0.08f));
        } else {
            EXPECT_FALSE(SameColour(seen, camera.backgroundColor, 0.08f)) << "drawn";
            // Here the near bar is about (0.9, 0.28, 0.1) and the far one (0.1, 0.2, 0.9) before
            // lighting, so blue above red means the far mesh was drawn; the check fails if either
            // stands in for the other.
            EXPECT_EQ(seen.b > seen.r, std::string(c.expect) == "far") << seen.r << " " << seen.g << " " << seen.b;
        }
    }
}

}  // namespace
}  // namespace display_test
