/*
 * Checks how anchors, pivot, position and size turn into screen pixels, and how layout groups
 * write those values for their children. Rectangles are built under a canvas on a 1920x1080 screen
 * and then compared by their world corners. Some checks come straight after a change, which shows
 * that rectangles resolve when asked; others call Step or force a rebuild first, because the
 * Transform and the layout are brought up to date by a pass.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTestCanvas.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class UiRectTest : public testing_support::EngineFixture {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = &uitest::MakeCanvas();
    }
    // Compares two opposite corners, index 0 at the lower left and index 2 at the upper right,
    // which is enough for a rectangle that is not rotated. The tolerance allows for float
    // rounding.
    static void ExpectCorners(const UiRect& r, Vector2 lowerLeft, Vector2 upperRight) {
        auto c = r.GetWorldCorners();
        EXPECT_NEAR(c[0].x, lowerLeft.x, 1e-3f);
        EXPECT_NEAR(c[0].y, lowerLeft.y, 1e-3f);
        EXPECT_NEAR(c[2].x, upperRight.x, 1e-3f);
        EXPECT_NEAR(c[2].y, upperRight.y, 1e-3f);
    }
};

TEST_F(UiRectTest, anchored_rectangles_resolve_to_screen_pixels) {
    struct Case {
        const char* what;
        // The pivot lands at the anchor point plus pos, and size is added to the span between the
        // anchors. For the bottom-right case that is (1920 - 5, 0 + 5) = (1915, 5), and a width of
        // 40 reaches back to 1875. For the insets case the width is 1920 - 40 = 1880, centred, so
        // it runs from 20 to 1900.
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Vector2 lowerLeft, upperRight;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490}, {1060, 590}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 1010}, {110, 1060}},
        {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {40, 40}, {1875, 5}, {1915, 45}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10}, {1900, 1070}},
        {"stretched horizontally, pivot off-centre", {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 0}, {0, 30}, {0, 540}, {1920, 570}},
    };
    for (const auto& c : cases) {
        // Puts the case's name into any failure message, since the checks share the same lines.
        SCOPED_TRACE(c.what);
        auto& r = uitest::MakeRect(canvas->sceneObject(), c.what, {0.5f, 0.5f}, {}, {});
        r.setAnchorMin(c.anchorMin);
        r.setAnchorMax(c.anchorMax);
        r.setPivot(c.pivot);
        // Position and size are written after the anchors and pivot, so the values of the case
        // stand whatever the earlier setters did to them.
        r.setAnchoredPosition(c.pos);
        r.setSizeDelta(c.size);
        ExpectCorners(r, c.lowerLeft, c.upperRight);
    }
}

TEST_F(UiRectTest, nested_rectangles_follow_a_screen_resize_and_the_canvas_scale) {
    auto& panel = uitest::MakeRect(canvas->sceneObject(), "Panel", {0, 0}, {}, {});
    panel.setAnchorMax({1, 1});
    panel.setSizeDelta({0, 0});  // the whole canvas
    // Its centre is 50 in from the top-right corner and half its size is 50, so it touches both
    // edges.
    auto& corner = uitest::MakeRect(panel.sceneObject(), "Corner", {1, 1}, {-50, -50}, {100, 100});
    ExpectCorners(corner, {1820, 980}, {1920, 1080});

    // The corners are checked before the next Step, so they must be worked out from the new screen
    // size and not from the last frame.
    Screen::SetResolution(1280, 720);
    ExpectCorners(corner, {1180, 620}, {1280, 720});
    Step();
    // The per-frame pass also moved the Transform, which other code reads directly.
    EXPECT_NEAR(corner.transform().position().x, 1230, 1e-3f);

    auto& scaler = canvas->sceneObject().AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1920, 1080};
    // 1280 / 1920 and 720 / 1080 are both 2/3, so it does not matter here which side the scaler
    // goes by.
    EXPECT_NEAR(canvas->scaleFactor(), 2.0f / 3.0f, 1e-5f);
    // 100 reference units are 66.7 pixels at 1280x720, still in the top-right corner.
    ExpectCorners(corner, {1280 - 66.6667f, 720 - 66.6667f}, {1280, 720});
}

TEST_F(UiRectTest, offsets_size_and_screen_points_agree) {
    auto& r = uitest::MakeRect(canvas->sceneObject(), "R", {0.5f, 0.5f}, {100, 0}, {200, 100});
    // Offsets run from the anchor point to the corners: the centre (100, 0) minus half the size
    // (100, 50) gives (0, -50).
    EXPECT_EQ(r.offsetMin(), Vector2(0, -50));
    EXPECT_EQ(r.offsetMax(), Vector2(200, 50));
    // Moves the upper-right corner and leaves the lower-left one at (0, -50). The width grows to
    // 300, and the centred pivot shifts to 150.
    r.setOffsetMax({300, 50});
    EXPECT_EQ(r.sizeDelta(), Vector2(300, 100));
    EXPECT_EQ(r.anchoredPosition(), Vector2(150, 0));
    r.SetSizeWithCurrentAnchors(UiRect::Axis::Vertical, 40);
    EXPECT_FLOAT_EQ(r.rect().height, 40);

    Vector2 local;
    // The pivot is now at (960 + 150, 540) = (1110, 540), so the point lies 5 above it in local
    // units.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(r, {1110, 545}, nullptr, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 5, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(r, {1110, 545}));
    // With height 40 the rectangle ends at y = 560, one pixel below this point.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(r, {1110, 561}));
    // A scaled-down parent shrinks what is hit.
    r.transform().setLocalScale({0.5f, 0.5f, 1});
    // Half the width is 150, or 75 at scale 0.5, so 100 to the right misses and 70 still hits.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(r, {1110 + 100, 545}));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(r, {1110 + 70, 545}));
}

TEST_F(UiRectTest, moving_the_transform_moves_the_anchored_position) {
    auto& r = uitest::MakeRect(canvas->sceneObject(), "R", {0.5f, 0.5f}, {0, 0}, {10, 10});
    r.transform().setPosition({1000, 600, 0});
    // The new position minus the anchor point at the screen centre: (1000 - 960, 600 - 540).
    EXPECT_EQ(r.anchoredPosition(), Vector2(40, 60));
    auto& other = uitest::MakeRect(canvas->sceneObject(), "Other", {0, 0}, {100, 100}, {10, 10});
    // Passing true keeps the place on screen, so the anchored position has to be worked out again
    // for the new parent.
    r.sceneObject().SetParent(&other.sceneObject(), true);
    auto c = r.GetWorldCorners();
    EXPECT_NEAR(c[0].x, 995, 1e-3f);  // stayed where it was on screen
    EXPECT_NEAR(c[0].y, 595, 1e-3f);
    // Also under a parent whose anchor point for the child is not where the old parent's was.
    auto& cornerPivot = uitest::MakeRect(canvas->sceneObject(), "CornerPivot", {0, 0}, {300, 200}, {100, 100});
    // With its pivot at the lower left, this parent covers (300, 200) to (400, 300). Its middle,
    // where r is anchored, is therefore 50 away from its pivot on both axes.
    cornerPivot.setPivot({0, 0});
    r.sceneObject().SetParent(&cornerPivot.sceneObject(), true);
    c = r.GetWorldCorners();
    EXPECT_NEAR(c[0].x, 995, 1e-3f);
    EXPECT_NEAR(c[0].y, 595, 1e-3f);
    // The last 50 is half the parent's size of 100. Leaving it out would measure from the parent's
    // pivot instead of from the anchor point.
    EXPECT_EQ(r.anchoredPosition(), Vector2(1000 - 300 - 50, 600 - 200 - 50));
}

TEST_F(UiRectTest, layout_groups_place_children) {
    auto& row = uitest::MakeRect(canvas->sceneObject(), "Row", {0.5f, 0.5f}, {0, 0}, {400, 100});
    auto& h = row.sceneObject().AddComponent<HorizontalLayoutGroup>();
    h.padding = {10, 10, 5, 5};
    h.spacing = 20;
    h.childForceExpandWidth = false;
    h.childForceExpandHeight = false;
    h.childAlignment = TextAnchor::MiddleLeft;
    auto& a = uitest::MakeRect(row.sceneObject(), "A", {0.5f, 0.5f}, {}, {50, 40});
    auto& b = uitest::MakeRect(row.sceneObject(), "B", {0.5f, 0.5f}, {}, {80, 60});
    auto& hidden = uitest::MakeRect(row.sceneObject(), "Hidden", {0.5f, 0.5f}, {}, {1000, 10});
    // An inactive child must take neither width nor spacing. At 1000 wide it would upset the row
    // visibly if it were counted.
    hidden.sceneObject().SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // Row spans x 760..1160, y 490..590; inner left edge 770, middle at 540.
    ExpectCorners(a, {770, 520}, {820, 560});
    // B starts where A ends plus the spacing, 820 + 20 = 840, and its height of 60 is centred on
    // 540.
    ExpectCorners(b, {840, 510}, {920, 570});

    // Control + expand share the spare width and take the inner height.
    h.childControlWidth = h.childControlHeight = true;
    h.childForceExpandWidth = h.childForceExpandHeight = true;
    Step();  // the frame's rebuild
    EXPECT_FLOAT_EQ(a.rect().width, 180);  // (400 - 20 padding - 20 spacing) / 2, preferred 0 each
    // The row's height of 100 less 5 of padding at the top and 5 at the bottom.
    EXPECT_FLOAT_EQ(b.rect().height, 90);

    auto& grid = uitest::MakeRect(canvas->sceneObject(), "Grid", {0.5f, 0.5f}, {0, 0}, {230, 400});
    auto& g = grid.sceneObject().AddComponent<GridLayoutGroup>();
    g.cellSize = {100, 50};
    g.spacing = {10, 10};
    g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g.constraintCount = 2;
    UiRect* cells[3];
    // The anchors and the 1x1 size are placeholders; the grid replaces them with its own placing
    // and cell size.
    for (int i = 0; i < 3; ++i) cells[i] = &uitest::MakeRect(grid.sceneObject(), "C" + std::to_string(i), {}, {}, {1, 1});
    auto& fitter = grid.sceneObject().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // Two rows of 50 and one gap of 10. The fitter replaces the height of 400 that the grid was
    // created with.
    EXPECT_FLOAT_EQ(grid.rect().height, 110);  // two rows
    // Grid spans x 845..1075, top at 595: third cell starts the second row.
    ExpectCorners(*cells[2], {845, 485}, {945, 535});
    // The second column starts one cell and one gap to the right: 845 + 100 + 10 = 955.
    ExpectCorners(*cells[1], {955, 545}, {1055, 595});
}

TEST_F(UiRectTest, a_flexible_grid_of_zero_width_cells_puts_them_all_in_one_row) {
    auto& grid = uitest::MakeRect(canvas->sceneObject(), "Grid", {0.5f, 0.5f}, {0, 0}, {300, 400});
    auto& g = grid.sceneObject().AddComponent<GridLayoutGroup>();
    // Cell width and horizontal spacing add up to 0, so dividing the grid's width by them cannot
    // tell how many columns fit.
    g.cellSize = {0, 50};
    g.spacing = {0, 10};
    UiRect* cells[3];
    for (int i = 0; i < 3; ++i) cells[i] = &uitest::MakeRect(grid.sceneObject(), "C" + std::to_string(i), {}, {}, {1, 1});
    grid.sceneObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // The vertical spacing of 10 makes a wrong row count visible: two rows would give 110 and
    // three 170.
    EXPECT_FLOAT_EQ(grid.rect().height, 50);  // one row
    EXPECT_FLOAT_EQ(cells[2]->GetWorldCorners()[0].y, cells[0]->GetWorldCorners()[0].y);
}

}  // namespace
