/*
 * Drives a carousel that shrinks items away from the view's centre and glides the nearest one into
 * the middle. SetUp builds the scroll view first and switches the carousel on last, with a
 * listener recording each reported centre index in centres. Tests place the content by hand, then
 * either step frames to let the snap run or call the drag handlers directly. Tile i is centred
 * when the content's x is -150 * i.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Script/UI/CenterScaleSnapScroll.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiRect.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A 600 x 200 scroll view (its own rectangle is the viewport) whose content holds four 100-wide
// items at 0, 150, 300 and 450 from the content's centre, which starts in the view's centre.
class CarouselTest : public testing_support::EngineFixture {
protected:
    ScrollRect* scroll = nullptr;
    UiRect* content = nullptr;
    game::CenterScaleSnapScroll* carousel = nullptr;
    std::vector<int> centres;

    void SetUp() override {
        EngineFixture::SetUp();
        auto& canvas = SceneObject::Create("Canvas").AddComponent<Canvas>();
        auto& view = SceneObject::Create("SkinList", &canvas.sceneObject());
        view.AddComponent<UiRect>().setSizeDelta({600, 200});
        view.AddComponent<Image>();
        scroll = &view.AddComponent<ScrollRect>();
        scroll->vertical = false;
        // With no limits, the scroll view does not pull the content back, so tests may place it
        // anywhere, such as -1000, and only the carousel's snap moves it to a target.
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        auto& c = SceneObject::Create("Content", &view);
        content = &c.AddComponent<UiRect>();
        content->setSizeDelta({2000, 200});
        scroll->content = content;
        for (int i = 0; i < 4; ++i) {
            auto& item = SceneObject::Create("Tile" + std::to_string(i), &c);
            auto& r = item.AddComponent<UiRect>();
            r.setAnchoredPosition({150.0f * i, 0});
            r.setSizeDelta({100, 100});
        }
        // The carousel is added while the view is inactive so that the listener is attached before
        // the first centre index is reported; otherwise centres would miss the initial 0.
        view.SetActive(false);
        carousel = &view.AddComponent<game::CenterScaleSnapScroll>();
        carousel->OnCenterIndexChanged.AddListener([this](int i) { centres.push_back(i); });
        view.SetActive(true);
    }
    float scaleOf(int i) const { return carousel->items[i]->transform().localScale().x; }
};

TEST_F(CarouselTest, items_scale_by_their_distance_from_the_centre) {
    ASSERT_EQ(carousel->items.size(), 4u);
    EXPECT_FLOAT_EQ(scaleOf(0), 1.0f);
    // Tile 1 is 150 from the centre, half the falloff of 300, so it loses half of the 0.3 range: 1
    // - 0.3 * 0.5 = 0.85. Tiles 2 and 3 are at or past the falloff and stay at the 0.7 minimum.
    EXPECT_NEAR(scaleOf(1), 0.85f, 1e-5f);  // n = 0.5 on the ease-in-out curve
    EXPECT_FLOAT_EQ(scaleOf(2), 0.7f);
    EXPECT_FLOAT_EQ(scaleOf(3), 0.7f);
    EXPECT_EQ(carousel->GetCurrentCenterIndex(), 0);
    EXPECT_EQ(centres, (std::vector<int>{0}));

    carousel->falloffDistance = 0.5f;  // divided by at least 1
    carousel->ForceUpdateScales();
    EXPECT_FLOAT_EQ(scaleOf(1), 0.7f);

    // Everything beyond the falloff: the first item counts as the centre.
    carousel->falloffDistance = 0;
    // The tiles now lie 1000 to 550 left of the centre. Tile 3 is the nearest, but all are equally
    // past the falloff and the first one wins.
    content->setAnchoredPosition({-1000, 0});
    carousel->ForceUpdateScales();
    EXPECT_EQ(carousel->GetCurrentCenterIndex(), 0);
    EXPECT_EQ(carousel->GetCurrentCenterItem(), carousel->items[0].get());
}

TEST_F(CarouselTest, a_slow_fling_snaps_the_nearest_item_exactly_into_the_centre) {
    content->setAnchoredPosition({-140, 0});  // tile 1 is 10 right of the centre
    scroll->setVelocity({200, 0});
    Step();
    EXPECT_FALSE(carousel->isSnapping);  // still too fast
    ASSERT_TRUE(StepUntil([&] { return carousel->isSnapping; }, 200));
    // Starting the snap stops the scroll view's own inertia, which would otherwise move the
    // content along with the glide.
    EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
    float remaining = carousel->targetAnchoredPosition.x - content->anchoredPosition().x;
    Step();
    float next = carousel->targetAnchoredPosition.x - content->anchoredPosition().x;
    // Each frame covers 12/60 = 0.2 of the way left, so 80% of the distance remains.
    EXPECT_NEAR(next, remaining * (1 - 12.0f / 60.0f), 1e-3f);
    ASSERT_TRUE(StepUntil([&] { return !carousel->isSnapping; }, 200));
    // Exact equality holds because the glide ends by landing on the target; shrinking by a
    // fraction alone would only come close.
    EXPECT_EQ(content->anchoredPosition(), carousel->targetAnchoredPosition);
    // Which tile wins depends on how far the fling carried, so the index is read instead of
    // assumed.
    int centre = carousel->GetCurrentCenterIndex();
    EXPECT_NEAR(content->anchoredPosition().x, -150.0f * centre, 1e-3f);
    EXPECT_EQ(centres.back(), centre);
}

TEST_F(CarouselTest, a_drag_holds_off_snapping_and_its_end_snaps_the_centre_item) {
    content->setAnchoredPosition({-140, 0});  // tile 1 is 10 right of the centre
    PointerEventData data;
    carousel->OnBeginDrag(data);
    // The speed is zero, which alone would start a snap; the drag in progress holds it off, while
    // the centre index is still updated.
    Step(5);  // the view stands still, but a finger holds it
    EXPECT_FALSE(carousel->isSnapping);
    EXPECT_EQ(content->anchoredPosition(), Vector2(-140, 0));
    EXPECT_EQ(carousel->GetCurrentCenterIndex(), 1);

    carousel->OnEndDrag(data);
    EXPECT_TRUE(carousel->isSnapping);
    EXPECT_NEAR(carousel->targetAnchoredPosition.x, -150.0f, 1e-3f);
    carousel->OnBeginDrag(data);  // grabbing it again cancels the glide
    EXPECT_FALSE(carousel->isSnapping);

    carousel->snapOnEndDrag = false;
    // Checked with no frame stepped, so it covers the moment of release only.
    carousel->OnEndDrag(data);
    EXPECT_FALSE(carousel->isSnapping);
}

TEST_F(CarouselTest, an_empty_or_unbound_carousel_warns_and_does_nothing) {
    auto& bare = SceneObject::Create("Bare");
    bare.AddComponent<game::CenterScaleSnapScroll>();
    EXPECT_TRUE(LoggedContaining("CenterScaleSnapScroll: 请确保 ScrollRect 的 viewport 与 content 已正确绑定"));

    // Destroy is deferred, so the tiles are still children of the content when RebuildChildren
    // runs and must be skipped by it.
    for (auto& item : carousel->items) Destroy(&item->sceneObject());
    carousel->RebuildChildren();  // the doomed tiles no longer count
    EXPECT_TRUE(carousel->items.empty());
    EXPECT_TRUE(LoggedContaining("CenterScaleSnapScroll: Content 下未找到可用子项"));
    carousel->SnapToCenter(0);
    EXPECT_FALSE(carousel->isSnapping);
    // Lets the per-frame update run with an empty item list.
    Step(2);
}

}  // namespace
