#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

Rect RectMask2D::screenRect() const {
    auto* rect = sceneObject().GetComponent<UiRect>();
    if (!rect) return {};
    const auto c = rect->GetWorldCorners();
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectMask2D::ClipOf(const SceneObject& object, Rect& clip) {
    bool clipped = false;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        for (auto* mask : o->GetComponents<RectMask2D>()) {
            if (!mask->enabled()) continue;
            const Rect r = mask->screenRect();
            if (!clipped) {
                clip = r;
                clipped = true;
                continue;
            }
            const float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
            const float x1 = std::min(clip.x + clip.width, r.x + r.width), y1 = std::min(clip.y + clip.height, r.y + r.height);
            clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
    }
    return clipped;
}

}  // namespace engine
