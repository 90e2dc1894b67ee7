// The pointer hit test of the UI event system. Once per pass (and again after any UI handler ran, as a
// handler may open, move or close what the next pointer hits) the screen canvases are walked top down
// into a flat list of the graphics that can take the pointer, top-most first, each with the screen
// rectangle around it; a pointer then reads that list, and only a graphic whose rectangle holds the
// point gets the exact test on its UiRect. Graphics that cannot take the pointer (not a raycast
// target, disabled, or under a group that does not block) never enter the list.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

// A world placement composed top down (the same composition Transform reads up the parent chain).
struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};

    Placement child(const Transform& t) const {
        return {position + rotation * Vector3::Scale(scale, t.localPosition()), rotation * t.localRotation(),
                Vector3::Scale(scale, t.localScale())};
    }
    Vector3 apply(Vector2 local) const { return position + rotation * Vector3::Scale(scale, {local.x, local.y, 0}); }
};

// The screen rectangle around a UI rectangle: the bounds of its corners seen straight into the screen,
// widened by a margin far above float rounding, so that it never leaves out a point the exact test takes.
Rect ScreenBounds(const Placement& at, const Rect& local) {
    const Vector3 corners[4] = {at.apply({local.xMin(), local.yMin()}), at.apply({local.xMin(), local.yMax()}),
                                at.apply({local.xMax(), local.yMax()}), at.apply({local.xMax(), local.yMin()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector3& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) {
        constexpr float big = std::numeric_limits<float>::max();
        return {-big, -big, big, big};  // unknown: every point goes to the exact test
    }
    const float margin = 0.01f + 1e-4f * (std::fabs(x0) + std::fabs(x1) + std::fabs(y0) + std::fabs(y1));
    return {x0 - margin, y0 - margin, (x1 - x0) + 2 * margin, (y1 - y0) + 2 * margin};
}

namespace mask {
// A mask's screen box: its rectangle's corners seen straight into the screen.
Rect Box(const Placement& at, const Rect& local) {
    const Vector3 a = at.apply({local.xMin(), local.yMin()}), b = at.apply({local.xMax(), local.yMax()});
    const Vector3 c = at.apply({local.xMin(), local.yMax()}), d = at.apply({local.xMax(), local.yMin()});
    const float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    const float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace mask

bool Holds(const Rect& r, Vector2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

}  // namespace

void UiEvents::buildHitTargets() const {
    hitTargets_.clear();
    // Screen canvases that take part, in drawing order from the top: higher sorting order first, then
    // the one enabled later.
    std::vector<Canvas*> roots;
    for (auto& ref : canvases_) {
        Canvas* canvas = ref.get();
        // Cheap tests first: most canvases in a crowd are world canvases over creatures.
        if (!canvas || canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) continue;
        if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        roots.push_back(canvas);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->enableOrder() > b->enableOrder();
    });
    std::vector<Graphic*> graphics;
    for (Canvas* canvas : roots) {
        SceneObject& top = canvas->sceneObject();
        if (!top.activeInHierarchy()) continue;
        const std::size_t first = hitTargets_.size();
        int depth = 0;
        // Depth first in hierarchy order: each graphic draws over the ones before it.
        auto walk = [&](auto& self, SceneObject& o, bool blocks, const Placement& at, bool clipped, Rect clip) -> void {
            if (!o.activeSelf()) return;
            const UiRect* rect = nullptr;
            bool masks = false;
            graphics.clear();
            for (auto& c : o.components()) {
                if (c->destroyRequested()) continue;
                switch (c->kind()) {
                    case ComponentKind::CanvasGroup: {
                        auto* g = static_cast<CanvasGroup*>(c.get());
                        if (g->enabled())
                            blocks = g->ignoreParentGroups ? g->blocksRaycasts : (blocks && g->blocksRaycasts);
                        break;
                    }
                    case ComponentKind::Graphic: graphics.push_back(static_cast<Graphic*>(c.get())); break;
                    case ComponentKind::UiRect:
                        if (!rect) rect = static_cast<const UiRect*>(c.get());
                        break;
                    default:
                        if (auto* mask = dynamic_cast<const RectMask2D*>(c.get()); mask && mask->enabled()) masks = true;
                        break;
                }
            }
            // Nothing below a mask is hit outside it (a scroll view's hidden rows).
            if (masks && rect) {
                const Rect box = mask::Box(at, rect->rect());
                clip = clipped ? Rect::Intersection(clip, box) : box;
                clipped = true;
            }
            for (Graphic* graphic : graphics) {
                ++depth;
                // The walk only enters active objects, so enabled is active and enabled here.
                if (!blocks || !graphic->raycastTarget || !graphic->enabled() || !rect) continue;
                hitTargets_.push_back(
                    {&o, graphic, rect, canvas->sortingOrder, depth, ScreenBounds(at, rect->rect()), clipped, clip});
            }
            for (std::size_t i = 0; i < o.children().size(); ++i) {
                SceneObject& child = *o.children()[i];
                self(self, child, blocks, at.child(child.transform()), clipped, clip);
            }
        };
        const bool topBlocks = !top.parent() || CanvasGroup::AllowsRaycasts(*top.parent());
        const Transform& t = top.transform();
        walk(walk, top, topBlocks, Placement{t.position(), t.rotation(), t.lossyScale()}, false, Rect{});
        // Later in the walk draws on top: top-most first.
        std::reverse(hitTargets_.begin() + static_cast<std::ptrdiff_t>(first), hitTargets_.end());
    }
    hitTargetsFresh_ = true;
}

std::vector<RaycastResult> UiEvents::raycast(Vector2 screenPosition, bool reuse) const {
    if (!reuse || !hitTargetsFresh_) buildHitTargets();
    std::vector<RaycastResult> out;
    for (const HitTarget& h : hitTargets_) {
        if (!Holds(h.bounds, screenPosition)) continue;
        if (h.clipped && !h.clip.Contains(screenPosition)) continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(*h.rect, screenPosition)) continue;
        RaycastResult r;
        r.gameObject = h.object;
        r.graphic = h.graphic;
        r.sortingOrder = h.sortingOrder;
        r.depth = h.depth;
        r.screenPosition = screenPosition;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<RaycastResult> UiEvents::RaycastAll(Vector2 screenPosition) {
    return current().raycast(screenPosition, false);
}

void UiEvents::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    auto hits = current().raycast(data.position, false);
    results.insert(results.end(), hits.begin(), hits.end());
}

bool UiEvents::IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }

bool UiEvents::IsPointerOverGameObject(int pointerId) {
    if (pointerId < 0) return !RaycastAll(Input::mousePosition()).empty();
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return !RaycastAll(t.position).empty();
    return false;
}

}  // namespace engine
