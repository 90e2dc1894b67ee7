// The creatures' floating boards in the window: over their creatures, readable, hidden behind hills,
// and under the HUD. The projections come from the model's transforms; the pixels from the window,
// so the two agree only when the window draws what the model holds.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Script/AI/AnimalStats.h"
#include "content/Animals/AnimalParts.h"
#include "display/WindowFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingCanvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"
#include "packages/animal/FreeLookCamera.h"

namespace display_test {
namespace {
using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// A rectangle on screen (pixels from the bottom left).
struct ScreenBox {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(Vector3 p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    float width() const { return x1 - x0; }
    bool Contains(Vector2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

ScreenBox Projected(const engine::Camera& camera, const engine::UiRect& rect) {
    ScreenBox box;
    for (const Vector3& c : rect.GetWorldCorners()) box.Add(camera.WorldToScreenPoint(c));
    return box;
}

ScreenBox Projected(const engine::Camera& camera, const engine::Bounds& b) {
    ScreenBox box;
    const Vector3 lo = b.min(), hi = b.max();
    for (int i = 0; i < 8; ++i)
        box.Add(camera.WorldToScreenPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return box;
}

float GroundAt(float x, float z) {
    auto terrain = engine::Terrain::activeTerrain();
    return terrain ? terrain->SampleHeight({x, 0, z}) + terrain->GetPosition().y : 0.0f;
}

class FloatingDisplayWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        PlayIntoGame();
        Advance(3);  // the camera settles behind the player
        camera = engine::Camera::main();
        ASSERT_TRUE(camera);
    }
    // A wild creature of the game standing on the ground at (x, z), its root at `y` when given.
    game::AnimalStats& Creature(const char* kind, float x, float z, std::optional<float> y = {}) {
        const engine::ObjectTemplate* t = engine::Templates::Find(std::string("Enemy/") + kind);
        EXPECT_TRUE(t) << kind;
        SceneObject& o = engine::Instantiate(*t, Vector3{x, y.value_or(GroundAt(x, z)), z}, engine::Quaternion::identity());
        return *o.GetComponent<game::AnimalStats>();
    }
    static engine::UiRect& Bar(game::AnimalStats& s) { return *s.healthSlider->sceneObject().GetComponent<engine::UiRect>(); }

    engine::Camera* camera = nullptr;
};

TEST_F(FloatingDisplayWindow, a_creature_8_m_ahead_shows_its_bar_above_it_no_wider_than_3_creatures_and_unmirrored) {
    const engine::Transform& eye = camera->transform();
    Vector3 ahead = eye.forward();
    ahead.y = 0;
    ahead = ahead.normalized();
    const Vector3 at = eye.position() + ahead * 8;
    game::AnimalStats& rabbit = Creature("Rabbit", at.x, at.z);
    // Its face towards the camera, so that a mirrored board would show.
    rabbit.transform().setRotation(engine::Quaternion::LookRotation(Vector3{-ahead.x, 0, -ahead.z}));
    Step(2);
    rabbit.healthSlider->SetValueWithoutNotify(0.5f);  // half its health: the fill covers the bar's left half
    const engine::Texture& frame = Capture();

    const ScreenBox body = Projected(*camera, rabbit.skinRender->bounds());
    const ScreenBox bar = Projected(*camera, Bar(rabbit));
    EXPECT_GT(bar.y0, body.y1) << "the bar is above the creature";
    EXPECT_LT(bar.width(), 3 * body.width()) << "bar " << bar.width() << " px, creature " << body.width() << " px";
    EXPECT_GT(bar.width(), 20) << "readable at this distance";
    ASSERT_GT(body.x1, 0);
    ASSERT_LT(body.x0, 1280);

    // The drawn bar where the model puts it: red on its left half, dark on its right.
    int redLeft = 0, redRight = 0, samples = 0;
    for (float fx = 0.06f; fx < 0.27f; fx += 0.04f)  // clear of the health text in the middle
        for (float fy = 0.3f; fy <= 0.7f; fy += 0.2f) {
            const Color l = PixelAt(frame, {bar.x0 + bar.width() * fx, bar.y0 + (bar.y1 - bar.y0) * fy});
            const Color r = PixelAt(frame, {bar.x1 - bar.width() * fx, bar.y0 + (bar.y1 - bar.y0) * fy});
            ++samples;
            if (SameColour(l, content::animals::kBarColour, 0.08f)) ++redLeft;
            if (SameColour(r, content::animals::kBarColour, 0.2f)) ++redRight;
        }
    EXPECT_GE(redLeft, samples * 8 / 10) << "the fill starts at the bar's left end";
    EXPECT_EQ(redRight, 0) << "and the right end is empty, as a bar that is not mirrored shows";
    // The health text starts at the left: its first glyph is left of its last.
    const ScreenBox text = Projected(*camera, rabbit.healthText->rectTransform());
    const auto corners = rabbit.healthText->rectTransform().GetWorldCorners();
    EXPECT_LT(camera->WorldToScreenPoint(corners[0]).x, camera->WorldToScreenPoint(corners[3]).x);
    EXPECT_GT(text.width(), 0);
}

TEST_F(FloatingDisplayWindow, a_creature_behind_a_hill_shows_no_bar) {
    // Look for a hill: from a camera a metre over the ground, a spot 20 to 36 m away whose board's line
    // of sight passes at least 2 m under the ground on the way.
    auto* look = engine::FindObjectOfType<animal::FreeLookCamera>();
    look->setEnabled(false);
    bool found = false;
    Vector3 eyeAt, spot;
    for (float x = 300; x < 1700 && !found; x += 37)
        for (float z = 300; z < 1700 && !found; z += 41)
            for (int a = 0; a < 8 && !found; ++a) {
                const float yaw = a * 45.0f * engine::Mathf::Deg2Rad;
                const Vector3 dir{std::sin(yaw), 0, std::cos(yaw)};
                const Vector3 eye{x, GroundAt(x, z) + 1, z};
                for (float d = 20; d <= 36 && !found; d += 4) {
                    const Vector3 target = eye + dir * d;
                    const Vector3 board{target.x, GroundAt(target.x, target.z) + 1.2f, target.z};
                    if (board.y < eye.y - 3 || board.y > eye.y + 3) continue;  // the board stays in the middle of the view
                    bool hidden = true;
                    float deepest = 0;
                    for (float t = 0.3f; t <= 0.7f; t += 0.1f) {
                        const Vector3 p = eye + (board - eye) * t;
                        deepest = std::max(deepest, GroundAt(p.x, p.z) - p.y);
                    }
                    hidden = deepest > 2;
                    if (hidden) {
                        found = true;
                        eyeAt = eye;
                        spot = target;
                    }
                }
            }
    ASSERT_TRUE(found) << "the map has a hill to hide behind";
    const Vector3 board{spot.x, GroundAt(spot.x, spot.z) + 1.2f, spot.z};
    camera->transform().SetPositionAndRotation(eyeAt, engine::Quaternion::LookRotation(board - eyeAt));
    Step(2);
    const std::vector<std::uint8_t> before = Capture().pixels();
    game::AnimalStats& deer = Creature("Deer", spot.x, spot.z);
    Step(2);
    const engine::Texture& after = Capture();
    const ScreenBox bar = Projected(*camera, Bar(deer));
    ASSERT_GT(bar.width(), 5) << "the board would show if the hill were not there";
    ASSERT_TRUE(bar.x0 > 0 && bar.x1 < 1280 && bar.y0 > 0 && bar.y1 < 720);
    int changed = 0;
    for (int y = static_cast<int>(bar.y0); y <= static_cast<int>(bar.y1); ++y)
        for (int x = static_cast<int>(bar.x0); x <= static_cast<int>(bar.x1); ++x) {
            const std::size_t i = (static_cast<std::size_t>(719 - y) * 1280 + static_cast<std::size_t>(x)) * 4;
            if (std::abs(before[i] - after.pixels()[i]) + std::abs(before[i + 1] - after.pixels()[i + 1]) > 30) ++changed;
        }
    EXPECT_EQ(changed, 0) << "pixels of the hidden bar's rectangle that changed";
}

// The HUD's plain buttons that are on top at their own centres (pictures take the pointer and labels
// do not while it runs, so the hit test finds what is drawn there).
std::vector<engine::Image*> VisibleButtons() {
    std::vector<std::pair<engine::Graphic*, bool>> saved;
    for (auto* g : engine::FindObjectsOfType<engine::Graphic>()) {
        saved.emplace_back(g, g->raycastTarget);
        g->raycastTarget = dynamic_cast<engine::Text*>(g) == nullptr;
    }
    std::vector<engine::Image*> out;
    for (auto* button : engine::FindObjectsOfType<engine::Button>()) {
        auto* image = button->sceneObject().GetComponent<engine::Image>();
        // The game's rounded shape is white inside: its middle shows the image's colour.
        const bool plain = image && (!image->overrideSprite() || image->type == engine::Image::Type::Sliced);
        if (!plain || !button->sceneObject().activeInHierarchy()) continue;
        if (image->color.a < 0.999f || engine::CanvasGroup::EffectiveAlpha(button->sceneObject()) < 0.999f) continue;
        const auto hits = engine::UiEvents::RaycastAll(WindowTest::CentreOf(button->sceneObject()));
        if (!hits.empty() && hits.front().gameObject.get() == &button->sceneObject()) out.push_back(image);
    }
    for (auto& [g, target] : saved) g->raycastTarget = target;
    return out;
}

TEST_F(FloatingDisplayWindow, the_hud_buttons_keep_their_colours_with_20_creatures_boards_behind_them) {
    std::vector<engine::Image*> buttons = VisibleButtons();
    ASSERT_GE(buttons.size(), 10u);
    for (auto* image : buttons)
        for (auto* text : image->sceneObject().GetComponentsInChildren<engine::Text>()) text->setEnabled(false);
    // Twenty creatures whose boards stand in the view right behind the buttons' centres, 6 to 14 m away.
    const char* kinds[] = {"Rabbit", "Deer", "Wolf", "Boar", "Bear"};
    std::vector<std::pair<game::AnimalStats*, Vector2>> placed;
    for (int i = 0; i < 20; ++i) {
        const Vector2 centre = CentreOf(buttons[static_cast<std::size_t>(i) % buttons.size()]->sceneObject());
        const engine::Ray ray = camera->ScreenPointToRay(centre);
        const Vector3 board = ray.origin + ray.direction * (6.0f + static_cast<float>(i % 5) * 2);
        game::AnimalStats& s = Creature(kinds[i % 5], board.x, board.z, 0.0f);
        const float height = s.AnimalUITran->transform().position().y - s.transform().position().y;
        s.transform().setPosition(board - Vector3{0, height, 0});
        // Held in the air where they were put: no gravity, no controller taking them to the ground.
        s.sceneObject().GetComponent<engine::Rigidbody>()->setIsKinematic(true);
        for (auto* b : s.sceneObject().GetComponents<engine::Behaviour>()) b->setEnabled(false);
        placed.emplace_back(&s, centre);
    }
    Step();
    const engine::Texture& frame = Capture();
    int behind = 0;
    for (auto& [s, centre] : placed) {
        engine::UiRect& boardRect = *s->AnimalUITran->GetComponent<engine::UiRect>();
        if (Projected(*camera, boardRect).Contains(centre)) ++behind;
    }
    EXPECT_GE(behind, 15) << "boards behind button centres";
    for (auto* image : buttons) {
        const Color want = image->VertexColors()[0];
        const Color got = PixelAt(frame, CentreOf(image->sceneObject()));
        EXPECT_TRUE(SameColour(got, want)) << image->sceneObject().name() << ": drawn " << got.r << " " << got.g << " "
                                           << got.b << ", its colour " << want.r << " " << want.g << " " << want.b;
    }
}

}  // namespace
}  // namespace display_test
