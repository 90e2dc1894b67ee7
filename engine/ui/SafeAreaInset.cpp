/*
 * Start and each LateUpdate run the same apply step, which turns the screen's safe area into four
 * insets in canvas units and moves the rectangle's offsets by them. The first run that finds a
 * canvas stores the built offsets, and later runs start from those, so repeated changes do not add
 * up.
 */
#include "engine/ui/SafeAreaInset.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

void SafeAreaInset::Start() { apply(); }

void SafeAreaInset::LateUpdate() { apply(); }

void SafeAreaInset::apply() {
    auto* rect = sceneObject().GetComponent<UiRect>();
    Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return;
    // Captured once, before the first write below; taken later, the offsets would already contain
    // an inset.
    if (!based_) {
        baseMin_ = rect->offsetMin();
        baseMax_ = rect->offsetMax();
        based_ = true;
    }
    const float scale = canvas->rootCanvas().scaleFactor();
    const Rect safe = Screen::safeArea();
    const auto width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    // The order is left, bottom, right, top. With scale 2, a safe area starting at x 80 gives a
    // left inset of 40.
    Vector4 inset{safe.x / scale, safe.y / scale, (width - safe.xMax()) / scale, (height - safe.yMax()) / scale};
    if (!horizontal) inset.x = inset.z = 0;
    if (!vertical) inset.y = inset.w = 0;
    if (inset.x == applied_.x && inset.y == applied_.y && inset.z == applied_.z && inset.w == applied_.w) return;
    applied_ = inset;
    // Per axis: an edge anchored at the canvas's low side moves up by that side's inset, one at its
    // high side down by the other's.
    auto shift = [](float anchor, float low, float high) { return anchor <= 0 ? low : anchor >= 1 ? -high : 0.0f; };
    const Vector2 amin = rect->anchorMin(), amax = rect->anchorMax();
    rect->setOffsetMin({baseMin_.x + shift(amin.x, inset.x, inset.z), baseMin_.y + shift(amin.y, inset.y, inset.w)});
    rect->setOffsetMax({baseMax_.x + shift(amax.x, inset.x, inset.z), baseMax_.y + shift(amax.y, inset.y, inset.w)});
}

}  // namespace engine
