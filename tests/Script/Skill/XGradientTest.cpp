#include <gtest/gtest.h>

#include "Script/Skill/XGradient.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using XGradientTest = testing_support::EngineFixture;

// A red-to-blue gradient over a half-transparent white image: the corners take the gradient colour at
// their end times the image's own colour; switched off, the image is plain again.
TEST_F(XGradientTest, it_tints_the_corners_by_direction_and_only_while_enabled) {
    auto& o = SceneObject::Create("Banner");
    auto& image = o.AddComponent<Image>();
    image.color = {1, 1, 1, 0.5f};
    auto& g = o.AddComponent<game::XGradient>();
    g.color1 = Color::red();
    g.color2 = {0, 0, 1, 1};

    auto c = image.VertexColors();  // bottom-left, top-left, top-right, bottom-right
    EXPECT_EQ(c[1], (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(c[2], (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(c[0], (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(c[3], (Color{0, 0, 1, 0.5f}));

    g.direction = game::XGradient::Direction::Horizontal;
    c = image.VertexColors();
    EXPECT_EQ(c[0], (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(c[1], (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(c[2], (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(c[3], (Color{0, 0, 1, 0.5f}));

    g.setEnabled(false);
    for (const Color& corner : image.VertexColors()) EXPECT_EQ(corner, image.color);
}

}  // namespace
