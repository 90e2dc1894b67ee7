// The generated animals drawn in the window, one at a time on a plain background: a side view of
// each must show legs, head, tail, wings or fins standing out of the body (the picture's mask fills
// well under its convex hull). With ANIMALGAME_GALLERY set to a folder (scripts/gallery), every
// animal is also pictured turning round and in every clip, one PNG each.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

// The HUD's portraits of the four player animals (content/Resources/UI/Player<n>.png): each animal's
// head and shoulders from three-quarters front, cropped square. Written only when
// ANIMALGAME_PORTRAITS names a folder (scripts/make-portraits); otherwise the committed ones are checked
// to be pictures of something on the panel colour.
TEST_F(Gallery, the_player_animals_have_portraits) {
    const char* players[] = {"Wolf", "Dolphin", "Crocodile", "Eagle"};
    const char* out = std::getenv("ANIMALGAME_PORTRAITS");
    camera->backgroundColor = {0.16f, 0.2f, 0.26f, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(players[i]);
        const std::string file = "UI/Player" + std::to_string(i) + ".png";
        if (!out) {
            std::ifstream in(std::string(ANIMALGAME_CONTENT_DIR) + "/Resources/" + file, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            auto picture = Texture::DecodePng(bytes);
            ASSERT_TRUE(picture) << file << ": run scripts/make-portraits";
            EXPECT_EQ(picture->width(), picture->height());
            int animal = 0;
            for (int y = 0; y < picture->height(); y += 4)
                for (int x = 0; x < picture->width(); x += 4)
                    if (!SameColour(picture->GetPixel(x, y), camera->backgroundColor, 0.06f)) ++animal;
            EXPECT_GT(animal, picture->width() * picture->height() / 16 / 10) << "the animal fills a good part of it";
            continue;
        }
        const gen::AnimalEntry* entry = gen::FindAnimal(players[i]);
        ASSERT_NE(entry, nullptr);
        SceneObject& model = show(*entry);
        Mesh* mesh = Resources::Load<Mesh>(gen::ModelPath(entry->name));
        const Bounds b = mesh->bounds();
        // The head and shoulders from three-quarters front, a little above.
        const Vector3 face{0, b.center.y + b.extents.y * 0.3f, b.max().z - b.extents.z * 0.6f};
        const float distance = 5.0f * std::max(b.extents.y, 0.55f * b.extents.z);
        camera->transform().setPosition(face + Vector3{0.62f, 0.3f, 1.0f}.normalized() * distance);
        camera->transform().LookAt(face);
        Step(2);
        const Texture& frame = Capture();
        constexpr int kSide = 256;
        const int side = frame.height() * 3 / 4;
        Texture crop(kSide, kSide);
        const int x0 = (frame.width() - side) / 2, y0 = (frame.height() - side) / 2;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) crop.SetPixel(x, y, frame.GetPixel(x0 + x * side / kSide, y0 + y * side / kSide));
        const auto png = crop.EncodePng();
        std::ofstream(std::string(out) + "/Player" + std::to_string(i) + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        Destroy(model);
        Step(1);
    }
}

}  // namespace
}  // namespace display_test
