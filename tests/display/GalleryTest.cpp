// The generated animals drawn in the window, one at a time on a plain background: a side view of
// each must show legs, head, tail, wings or fins standing out of the body (the picture's mask fills
// well under its convex hull). With ANIMALGAME_GALLERY set to a folder (scripts/gallery), every
// animal is also pictured turning round and in every clip, one PNG each. The HUD's portraits of the
// player animals are made here too (scripts/make-portraits).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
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

    // Finds a bone of the shown model by name (nullptr when it has none).
    static Transform* bone(SceneObject& model, const std::string& name) {
        auto* skin = model.GetComponentInChildren<SkinnedMeshRenderer>();
        if (!skin) return nullptr;
        for (Transform* b : skin->bones())
            if (b && b->sceneObject().name() == name) return b;
        return nullptr;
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

// The HUD's portraits of the player animals (content/Resources/UI/Player<n>.png, in the order of the
// character screen): the head and shoulders from three-quarters front in the idle pose, under the
// game's light, on a rounded tile of sky. The animal is drawn on a key colour no model has and cut out
// of it: a portrait pixel averages a block of window pixels, and the share of them that shows the
// animal is how much it covers the tile there, so the outline is smooth.
constexpr const char* kPlayers[] = {"Wolf", "Dolphin", "Crocodile", "Eagle"};
constexpr int kPortrait = 128;  // pixels a side
constexpr int kBlock = 4;       // window pixels a side per portrait pixel
constexpr Color kKey{1, 0, 1, 1};

// The tile under the animal: a sky from blue at the top to a pale haze at the bottom, the corners
// rounded (alpha 0 outside, smooth on the edge).
Color tileAt(int x, int y) {
    constexpr float radius = 20;
    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    const float qx = std::max(std::fabs(px - kPortrait / 2.0f) - (kPortrait / 2.0f - radius), 0.0f);
    const float qy = std::max(std::fabs(py - kPortrait / 2.0f) - (kPortrait / 2.0f - radius), 0.0f);
    const float outside = std::hypot(qx, qy) - radius;
    Color c = Color::Lerp({0.45f, 0.66f, 0.88f, 1}, {0.84f, 0.9f, 0.9f, 1}, py / kPortrait);
    c.a = std::clamp(0.5f - outside, 0.0f, 1.0f);
    return c;
}

class Portraits : public Gallery {
protected:
    // Frames the shown model's head and shoulders and makes its portrait.
    std::unique_ptr<Texture> portrait(SceneObject& model) {
        Step(2);  // into the idle pose
        Transform* head = bone(model, "Head");
        auto* skin = model.GetComponentInChildren<SkinnedMeshRenderer>();
        EXPECT_TRUE(head && skin) << model.name();
        auto out = std::make_unique<Texture>(kPortrait, kPortrait);
        if (!head || !skin) return out;
        const Bounds b = skin->bounds();
        const Vector3 h = head->position();
        // Aimed a little behind the head toward the body's middle, and forward for the snout or beak;
        // the picture spans about twice that reach.
        const float reach = Vector3::Distance(h, b.center);
        const Vector3 aim = h + (b.center - h) * 0.25f + model.transform().forward() * (reach * 0.12f);
        const float span = reach * 2.1f;
        const float tanHalf = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
        camera->backgroundColor = kKey;
        const Texture* frame = &Capture();
        const int side = kPortrait * kBlock;
        const float distance = span * static_cast<float>(frame->height()) / (static_cast<float>(side) * 2 * tanHalf);
        camera->transform().setPosition(aim + Vector3{0.85f, 0.35f, 0.7f}.normalized() * distance);
        camera->transform().LookAt(aim);
        Step(1);
        frame = &Capture();
        const int x0 = (frame->width() - side) / 2, y0 = (frame->height() - side) / 2;
        for (int y = 0; y < kPortrait; ++y)
            for (int x = 0; x < kPortrait; ++x) {
                Color sum{0, 0, 0, 0};
                int covered = 0;
                for (int j = 0; j < kBlock; ++j)
                    for (int i = 0; i < kBlock; ++i) {
                        const Color c = frame->GetPixel(x0 + x * kBlock + i, y0 + y * kBlock + j);
                        if (SameColour(c, kKey, 0.02f)) continue;
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
                        ++covered;
                    }
                const Color tile = tileAt(x, y);
                const float share = static_cast<float>(covered) / (kBlock * kBlock);
                const float n = std::max(covered, 1);
                const Color animal{sum.r / n, sum.g / n, sum.b / n, 1};
                Color c = Color::Lerp(tile, animal, share);
                c.a = tile.a;
                out->SetPixel(x, y, c);
            }
        camera->backgroundColor = kBackground;
        return out;
    }
};

// Renders the portraits into the folder ANIMALGAME_PORTRAITS names (scripts/make-portraits); without it,
// renders them and checks the committed ones are those pictures: a square tile with clear corners, the
// animal on a good part of it, and every pixel within a small tolerance of a fresh render.
TEST_F(Portraits, the_committed_portraits_are_renders_of_the_player_animals) {
    const char* out = std::getenv("ANIMALGAME_PORTRAITS");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kPlayers[i]);
        const gen::AnimalEntry* entry = gen::FindAnimal(kPlayers[i]);
        ASSERT_NE(entry, nullptr);
        SceneObject& model = show(*entry);
        const auto made = portrait(model);
        Destroy(model);
        Step(1);
        const std::string file = "Player" + std::to_string(i) + ".png";
        if (out) {
            const auto png = made->EncodePng();
            std::ofstream(std::string(out) + "/" + file, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            continue;
        }
        std::ifstream in(std::string(ANIMALGAME_CONTENT_DIR) + "/Resources/UI/" + file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto committed = Texture::DecodePng(bytes);
        ASSERT_TRUE(committed) << file << ": run scripts/make-portraits";
        ASSERT_EQ(committed->width(), kPortrait);
        ASSERT_EQ(committed->height(), kPortrait);
        EXPECT_EQ(committed->GetPixel(0, 0).a, 0) << "the corners are clear";
        EXPECT_EQ(committed->GetPixel(kPortrait / 2, kPortrait / 2).a, 1);
        int animal = 0, far = 0;
        double difference = 0;
        for (int y = 0; y < kPortrait; ++y)
            for (int x = 0; x < kPortrait; ++x) {
                const Color c = committed->GetPixel(x, y), m = made->GetPixel(x, y);
                const float d = std::fabs(c.r - m.r) + std::fabs(c.g - m.g) + std::fabs(c.b - m.b) + std::fabs(c.a - m.a);
                difference += d;
                if (d > 0.3f) ++far;
                if (c.a == 1 && !SameColour(c, tileAt(x, y), 0.05f)) ++animal;
            }
        EXPECT_GT(animal, kPortrait * kPortrait / 5) << "the animal fills a good part of the tile";
        EXPECT_LT(difference / (kPortrait * kPortrait), 0.02) << file << " is not what scripts/make-portraits makes";
        EXPECT_LT(far, kPortrait * kPortrait / 100) << file << " is not what scripts/make-portraits makes";
    }
}

}  // namespace
}  // namespace display_test
