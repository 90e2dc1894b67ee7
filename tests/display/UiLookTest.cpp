// What the UI toolkit's widgets look like in the window: the open dropdown shows its options, a
// nine-sliced picture keeps its corners, a mask clips what lies outside it.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/WindowFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"

namespace display_test {
namespace {
using engine::Color;
using engine::SceneObject;
using engine::Vector2;

// Pixels inside a rectangle (in screen pixels) that differ from `background` by more than a little.
int PixelsOtherThan(const engine::Texture& frame, const engine::UiRect& rect, Color background) {
    const auto c = rect.GetWorldCorners();
    int count = 0;
    for (int y = static_cast<int>(c[0].y) + 1; y < static_cast<int>(c[2].y) - 1; ++y)
        for (int x = static_cast<int>(c[0].x) + 1; x < static_cast<int>(c[2].x) - 1; ++x)
            if (!SameColour(WindowTest::PixelAt(frame, {static_cast<float>(x), static_cast<float>(y)}), background, 0.1f))
                ++count;
    return count;
}

TEST_F(WindowTest, the_open_language_list_draws_each_option_text_on_its_row) {
    rt().scenes().Load(engine::Scenes::Names().front());
    Step(3);
    ASSERT_TRUE(engine::FindObject("PlayButton"));
    engine::FindObject("PlayButton")->GetComponent<engine::Button>()->Press();
    Step(3);
    engine::FindObject("SettingTab")->GetComponent<engine::Toggle>()->setIsOn(true);
    Step(3);
    SceneObject* dropdownObject = engine::FindObject("LanguageDropdown");
    ASSERT_TRUE(dropdownObject);
    dropdownObject->GetComponent<engine::Dropdown>()->Show();
    Step(2);
    const engine::Texture& frame = Capture();
    SceneObject* list = dropdownObject->FindChild("Dropdown List");
    ASSERT_TRUE(list);
    int rows = 0;
    for (const auto& child : list->children()) {
        SceneObject* row = child.get();
        if (row->name().rfind("Item ", 0) != 0) continue;
        ++rows;
        SCOPED_TRACE(row->name());
        const Color back = row->GetComponent<engine::Image>()->VertexColors()[0];
        // The row's own colour is not the page's: a row drawn blank would show only that colour.
        EXPECT_GT(PixelsOtherThan(frame, *row->GetComponent<engine::UiRect>(), back), 40) << "pixels of its letters";
    }
    EXPECT_EQ(rows, 2);
}

TEST_F(WindowTest, a_sliced_picture_keeps_its_round_corners_at_any_size_and_a_mask_clips_its_children) {
    rt().scenes().Load(engine::Scenes::Names().front());
    Step(2);
    // A white rounded square of 48 px with corners of 16 px as its borders.
    auto texture = std::make_shared<engine::Texture>(48, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const float cx = std::min(std::max(x + 0.5f, 16.0f), 32.0f), cy = std::min(std::max(y + 0.5f, 16.0f), 32.0f);
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            texture->SetPixel(x, y, {1, 1, 1, dx * dx + dy * dy <= 16 * 16 ? 1.0f : 0.0f});
        }
    auto sprite = engine::Sprite::Create(texture);
    sprite->border = {16, 16, 16, 16};

    auto& canvasObject = SceneObject::Create("LookCanvas");
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = 100;
    auto& back = SceneObject::Create("Back", &canvasObject);
    auto& backRect = back.AddComponent<engine::UiRect>();
    backRect.setAnchorMin({0, 0});
    backRect.setAnchorMax({1, 1});
    backRect.setSizeDelta({0, 0});
    back.AddComponent<engine::Image>().color = {0, 0, 0, 1};
    auto place = [&](SceneObject& parent, const char* name, Vector2 at, Vector2 size) -> engine::Image& {
        auto& obj = SceneObject::Create(name, &parent);
        auto& r = obj.AddComponent<engine::UiRect>();
        r.setAnchorMin({0, 0});
        r.setAnchorMax({0, 0});
        r.setPivot({0, 0});
        r.setAnchoredPosition(at);
        r.setSizeDelta(size);
        auto& image = obj.AddComponent<engine::Image>();
        image.setSprite(sprite.get());
        image.color = {1, 1, 1, 1};
        return image;
    };
    auto& sliced = place(back, "Sliced", {100, 100}, {480, 160});
    sliced.type = engine::Image::Type::Sliced;
    place(back, "Stretched", {100, 400}, {480, 160});
    // A masked box whose child reaches far past it.
    auto& window = place(back, "Window", {700, 100}, {200, 200});
    window.color = {0, 0, 0, 1};
    window.sceneObject().AddComponent<engine::RectMask2D>();
    place(window.sceneObject(), "Wide", {-300, 50}, {800, 100}).color = {1, 0, 0, 1};
    Step(2);
    const engine::Texture& frame = Capture();
    const Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    // The very corner is outside the rounding in both; 24 px in along the bottom edge the sliced one is
    // already solid, while the stretched one's corner grew with it (a third of 480 px wide).
    EXPECT_TRUE(SameColour(WindowTest::PixelAt(frame, {102, 102}), black, 0.1f));
    EXPECT_TRUE(SameColour(WindowTest::PixelAt(frame, {124, 102}), white, 0.1f));
    EXPECT_TRUE(SameColour(WindowTest::PixelAt(frame, {124, 402}), black, 0.1f));
    EXPECT_TRUE(SameColour(WindowTest::PixelAt(frame, {340, 180}), white, 0.1f));
    // The child shows inside the mask and nowhere beside it.
    EXPECT_TRUE(SameColour(WindowTest::PixelAt(frame, {800, 200}), {1, 0, 0, 1}, 0.1f));
    EXPECT_TRUE(SameColour(WindowTest::PixelAt(frame, {600, 200}), black, 0.1f));
    EXPECT_TRUE(SameColour(WindowTest::PixelAt(frame, {1000, 200}), black, 0.1f));
}

}  // namespace
}  // namespace display_test
