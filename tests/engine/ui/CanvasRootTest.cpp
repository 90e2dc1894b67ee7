// A canvas remembers whether it is a root; every change that can make the answer wrong must be seen.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"
#include "engine/ui/UiTestCanvas.h"

using namespace engine;

namespace {

using CanvasRoot = testing_support::EngineFixture;

TEST_F(CanvasRoot, a_canvas_is_a_root_exactly_while_no_canvas_lies_above_it) {
    Canvas& outer = uitest::MakeCanvas("Outer");
    auto& holder = SceneObject::Create("Holder");
    Canvas& inner = SceneObject::Create("Inner", &holder).AddComponent<Canvas>();
    EXPECT_TRUE(inner.isRootCanvas());

    holder.SetParent(&outer.sceneObject());  // moved under a canvas
    EXPECT_FALSE(inner.isRootCanvas());
    EXPECT_EQ(&inner.rootCanvas(), &outer);

    holder.SetParent(nullptr);  // moved out again
    EXPECT_TRUE(inner.isRootCanvas());

    Canvas& added = holder.AddComponent<Canvas>();  // a canvas added above it
    EXPECT_FALSE(inner.isRootCanvas());
    Destroy(added);  // being destroyed, it no longer counts
    EXPECT_TRUE(inner.isRootCanvas());
    Step();
    EXPECT_TRUE(inner.isRootCanvas());

    // A template instantiated under a canvas brings its canvases below it.
    ObjectTemplate withCanvas("Badge", [](SceneObject& root) { root.AddComponent<Canvas>(); });
    SceneObject& badge = Instantiate(withCanvas, &outer.sceneObject());
    EXPECT_FALSE(badge.GetComponent<Canvas>()->isRootCanvas());
}

TEST_F(CanvasRoot, a_move_or_a_canvas_far_above_is_seen_and_a_move_elsewhere_changes_nothing) {
    Canvas& outer = uitest::MakeCanvas("Outer");
    auto& top = SceneObject::Create("Top");
    auto& middle = SceneObject::Create("Middle", &top);
    Canvas& deep = SceneObject::Create("Deep", &middle).AddComponent<Canvas>();
    Canvas& beside = uitest::MakeCanvas("Beside");
    EXPECT_TRUE(deep.isRootCanvas());
    EXPECT_TRUE(beside.isRootCanvas());

    top.SetParent(&outer.sceneObject());  // two objects above the canvas
    EXPECT_FALSE(deep.isRootCanvas());
    EXPECT_TRUE(beside.isRootCanvas());
    top.SetParent(nullptr);
    EXPECT_TRUE(deep.isRootCanvas());

    Canvas& far = top.AddComponent<Canvas>();  // two objects above, too
    EXPECT_FALSE(deep.isRootCanvas());
    EXPECT_EQ(&deep.rootCanvas(), &far);
    EXPECT_TRUE(far.isRootCanvas());
    EXPECT_TRUE(beside.isRootCanvas());
}

}  // namespace
