// The generated animals drawn in the window, one at a time on a plain background: a side view of
// each must show legs, head, tail, wings or fins standing out of the body (the picture's mask fills
// well under its convex hull). With ANIMALGAME_GALLERY set to a folder (scripts/gallery), every
// animal is also pictured turning round and in every clip, one PNG each.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "content/gen/model/ModelBank.h"
#include "display/WindowFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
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

struct Mask {
    double area = 0, hull = 0;
};

// Pixels unlike the background, and the area of their convex hull (monotone chain, shoelace).
Mask maskOf(const Texture& frame, Color background) {
    std::vector<std::pair<long, long>> pts;
    Mask m;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (!SameColour(WindowTest::PixelAt(frame, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}), background, 0.06f)) {
                m.area += 1;
                pts.push_back({x, y});
            }
    if (pts.size() < 3) return m;
    std::sort(pts.begin(), pts.end());
    auto cross = [](auto o, auto a, auto b) { return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first); };
    std::vector<std::pair<long, long>> h(2 * pts.size());
    std::size_t k = 0;
    for (const auto& p : pts) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p) <= 0) --k;
        h[k++] = p;
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    h.resize(k - 1);
    double twice = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        const auto& a = h[i];
        const auto& b = h[(i + 1) % h.size()];
        twice += static_cast<double>(a.first * b.second - b.first * a.second);
    }
    m.hull = std::fabs(twice) / 2;
    return m;
}

class Gallery : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        for (auto* c : FindObjectsOfType<Canvas>()) c->setEnabled(false);
        for (auto* c : FindObjectsOfType<Camera>()) c->setEnabled(false);
        auto& eye = SceneObject::Create("GalleryCamera");
        camera = &eye.AddComponent<Camera>();
        camera->backgroundColor = kBackground;
        camera->fieldOfView = 30;
        eye.setTag("MainCamera");
        if (const char* dir = std::getenv("ANIMALGAME_GALLERY")) folder = dir;
    }

    // The animal as its template shows it: the model, its bones, its graph and its clips.
    SceneObject& show(const gen::AnimalEntry& entry) {
        auto& root = SceneObject::Create("Model " + entry.name);
        auto& skin = SceneObject::Create("Body", &root).AddComponent<SkinnedMeshRenderer>();
        Mesh* mesh = Resources::Load<Mesh>(gen::ModelPath(entry.name));
        EXPECT_NE(mesh, nullptr) << entry.name;
        skin.setSharedMesh(mesh);
        skin.setSharedMaterial(Resources::Load<Material>("Animals/Materials/" + entry.name));
        skin.CreateBones(root.transform());
        auto& animator = root.AddComponent<Animator>();
        animator.setClipFolder(gen::ClipFolder(entry.name));
        animator.setRuntimeAnimatorController(Resources::Load<AnimatorGraph>(entry.graph));
        // Framed from the side, the whole body in view.
        const Bounds b = mesh ? mesh->bounds() : Bounds{};
        const float size = std::max({b.extents.y, b.extents.z, 0.2f});
        const float distance = size / std::tan(15.0f * 3.14159265f / 180.0f) * 1.25f;
        camera->transform().setPosition(b.center + Vector3{distance, 0, 0});
        camera->transform().LookAt(b.center);
        return root;
    }

    void save(const Texture& frame, const std::string& name) {
        if (folder.empty()) return;
        const auto png = frame.EncodePng();
        std::ofstream(folder + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    static constexpr Color kBackground{0.1f, 0.12f, 0.3f, 1};
    Camera* camera = nullptr;
    std::string folder;
};

TEST_F(Gallery, every_animal_stands_out_of_its_body_in_a_side_view_and_every_state_poses_it) {
    for (const gen::AnimalEntry& entry : gen::AnimalBank()) {
        SCOPED_TRACE(entry.name);
        SceneObject& model = show(entry);
        auto* animator = model.GetComponent<Animator>();
        const AnimatorGraph* graph = Resources::Load<AnimatorGraph>(entry.graph);
        ASSERT_NE(graph, nullptr);
        Step(2);
        const Texture& side = Capture();
        const Mask m = maskOf(side, kBackground);
        ASSERT_GT(m.area, 500) << "the model is in view";
        EXPECT_LT(m.area, 0.8 * m.hull) << "legs, head and tail stand out of the body";
        save(side, entry.name + "-side");
        // The far model, drawn where the animal is small on screen, keeps the outline: legs, head
        // and tail still stand out, and it covers about as much of the picture.
        auto* skin = model.GetComponentInChildren<SkinnedMeshRenderer>();
        Mesh* full = skin->sharedMesh();
        Mesh* far = Resources::Load<Mesh>(gen::FarModelPath(entry.name));
        ASSERT_NE(far, nullptr);
        EXPECT_LT(far->triangles().size(), full->triangles().size() / 2);
        skin->setSharedMesh(far);
        Step(1);
        const Texture& farSide = Capture();
        const Mask f = maskOf(farSide, kBackground);
        EXPECT_LT(f.area, 0.8 * f.hull) << "the far model's legs, head and tail stand out";
        EXPECT_NEAR(f.area, m.area, 0.12 * m.area) << "the far model covers what the full one does";
        save(farSide, entry.name + "-far");
        skin->setSharedMesh(full);
        if (!folder.empty()) {
            for (int turn = 1; turn < 8; ++turn) {
                model.transform().setRotation(Quaternion::Euler(0, 45.0f * static_cast<float>(turn), 0));
                Step(1);
                save(Capture(), entry.name + "-turn" + std::to_string(turn * 45));
            }
            model.transform().setRotation(Quaternion::identity());
            for (const auto& state : graph->states()) {
                animator->Play(state.name, 0, 0.3f);
                Step(2);
                std::string file = state.name;
                std::replace(file.begin(), file.end(), '|', '-');
                save(Capture(), entry.name + "-" + file);
            }
        }
        Destroy(model);
        Step(1);
    }
}

}  // namespace
}  // namespace display_test
