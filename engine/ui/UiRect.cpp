/*
 * Turns anchors, pivot and size into rectangles and local positions, and keeps each object's
 * Transform in step with them. Setters store a value and call changed, which syncs the ancestors
 * from the top down and, when size or pivot may differ, the descendants too. Each sync first takes
 * in moves made directly on the Transform, told by comparing it with the x and y last written,
 * then writes the new position. World-space queries sync before they read the Transform, and the
 * screen-point helpers build on that to map a pointer into a rectangle.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
Vector2 screenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
}  // namespace

void UiRect::setAnchorMin(Vector2 v) { anchorMin_ = v; changed(true); }
void UiRect::setAnchorMax(Vector2 v) { anchorMax_ = v; changed(true); }
void UiRect::setPivot(Vector2 v) { pivot_ = v; changed(true); }
void UiRect::setAnchoredPosition(Vector2 v) {
    // A waiting Transform move must be taken in before the new value is stored; otherwise the sync
    // in changed would add it on top of v.
    adoptTransformMove();
    anchoredPosition_ = v;
    changed(false);
}
void UiRect::setSizeDelta(Vector2 v) { sizeDelta_ = v; changed(true); }

// With position (0, 0), size 100 by 100 and pivot 0.5, the offsets are (-50, -50) and (50, 50).
Vector2 UiRect::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 UiRect::offsetMax() const { return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_); }

void UiRect::setOffsetMin(Vector2 v) {
    adoptTransformMove();
    // Moves the lower-left corner and leaves the upper-right one in place. Taking x from -50 to
    // -30 with size 100 and pivot 0.5 gives offset 20, size 80 and position 10: the edges are 10 -
    // 40 = -30 and 10 + 40 = 50.
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    changed(true);
}

void UiRect::setOffsetMax(Vector2 v) {
    adoptTransformMove();
    // The mirror case: growth is shared out by the pivot, which holds the lower-left corner still.
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    changed(true);
}

const Canvas* UiRect::screenRootCanvas() const {
    auto* c = sceneObject().GetComponent<Canvas>();
    if (!c || c->renderMode != Canvas::RenderMode::ScreenSpaceOverlay || !c->isRootCanvas()) return nullptr;
    return c;
}

Rect UiRect::rect() const {
    Vector2 size;
    if (const Canvas* c = screenRootCanvas()) {
        // Canvas units, not pixels: a 1920-pixel width at scale 2 is 960 units. The canvas's own
        // sizeDelta plays no part.
        size = screenSize() / c->scaleFactor();
    } else {
        const UiRect* parent = parentRect();
        auto* own = sceneObject().GetComponent<Canvas>();
        // A world canvas, or a rectangle with no rectangle above, spans its own size.
        Vector2 parentSize = (parent && !(own && own->isRootCanvas())) ? parent->rect().size() : Vector2{};
        // With equal anchors sizeDelta is the size itself. With anchors 0 and 1 in a parent 200
        // wide, a sizeDelta of -20 gives 180.
        size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    }
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void UiRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const UiRect* parent = parentRect();
    Vector2 parentSize = parent ? parent->rect().size() : Vector2{};
    // The size formula of rect() solved for sizeDelta: 300 wide in a parent of 200 with anchors 0
    // and 1 stores 100.
    if (axis == Axis::Horizontal) sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
    changed(true);
}

Vector2 UiRect::localPosition2D() const {
    const UiRect* parent = parentRect();
    Rect pr = parent ? parent->rect() : Rect{};
    // When the anchors are apart, the pivot picks the point between them. The parent's rect starts
    // at minus its pivot share, so for a parent 200 wide with pivot 0.5, anchors at 0 and position
    // 10, x is -100 + 0 + 10 = -90.
    Vector2 anchorPoint = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    // Reads the field, not anchoredPosition(): that getter calls adoptTransformMove, which calls
    // this method, and the two could recurse without end.
    return pr.position() + Vector2::Scale(pr.size(), anchorPoint) + anchoredPosition_;
}

UiRect* UiRect::parentRect() const {
    SceneObject* p = sceneObject().parent();
    // Looks at the direct parent alone, so a plain object in between ends the chain of rectangles.
    return p ? p->GetComponent<UiRect>() : nullptr;
}

Canvas* UiRect::canvas() const { return sceneObject().GetComponentInParent<Canvas>(); }

void UiRect::adoptTransformMove() const {
    // Before the first sync there is no written position to compare with, so a difference would
    // mean nothing.
    if (!hasWritten_) return;
    Vector3 cur = transform().localPosition();
    if (cur.x == written_.x && cur.y == written_.y) return;
    auto* self = const_cast<UiRect*>(this);
    SceneObject* parent = sceneObject().parent();
    if (writtenParent_.get() == parent) {
        // Under the same parent the shift carries over as it is: written at x 10 and found at 25,
        // the anchored position gains 15.
        self->anchoredPosition_ += Vector2{cur.x - written_.x, cur.y - written_.y};
    } else {
        // Moved into another parent (SetParent keeping the world placement): measure from its anchor point.
        Vector2 anchorPoint = localPosition2D() - anchoredPosition_;
        self->anchoredPosition_ = Vector2{cur.x, cur.y} - anchorPoint;
        writtenParent_ = parent;
    }
    // Remembering the adopted position keeps the next call from adding the same move again.
    written_ = {cur.x, cur.y};
}

void UiRect::syncSelf() const {
    Transform& t = transform();
    if (const Canvas* c = screenRootCanvas()) {
        Vector2 s = screenSize();
        // The pivot's place on the screen in pixels. Together with the scale below, one canvas
        // unit covers scaleFactor pixels, which undoes the division in rect().
        Vector3 want{s.x * pivot_.x, s.y * pivot_.y, 0};
        float f = c->scaleFactor();
        if (t.localScale() != Vector3{f, f, f}) t.setLocalScale({f, f, f});
        if (!(t.rotation() == Quaternion::identity())) t.setRotation(Quaternion::identity());
        if (t.position() != want) t.setPosition(want);
        return;
    }
    if (auto* own = sceneObject().GetComponent<Canvas>(); own && own->isRootCanvas()) return;  // placed by its Transform
    // Must come before the position is computed, or the write below would undo a move made through
    // the Transform.
    adoptTransformMove();
    Vector2 lp = localPosition2D();
    Vector3 cur = t.localPosition();
    if (cur.x != lp.x || cur.y != lp.y) t.setLocalPosition({lp.x, lp.y, cur.z});
    written_ = lp;
    hasWritten_ = true;
    if (SceneObject* parent = sceneObject().parent(); writtenParent_.get() != parent) writtenParent_ = parent;
}

void UiRect::SyncTransform() const {
    const UiRect* chain[64];
    int n = 0;
    for (const UiRect* r = this; r && n < 64; r = r->parentRect()) chain[n++] = r;
    // Outermost first, so an ancestor's Transform is up to date before anything below it is
    // placed.
    for (int i = n - 1; i >= 0; --i) chain[i]->syncSelf();
}

void UiRect::SyncTree() const {
    SyncTransform();
    std::function<void(const SceneObject&)> down = [&](const SceneObject& o) {
        for (auto& child : o.children()) {
            if (auto* r = child->GetComponent<UiRect>()) r->syncSelf();
            // Goes down through children without a UiRect as well, since there may be rectangles
            // below them.
            down(*child);
        }
    };
    down(sceneObject());
}

void UiRect::changed(bool sizeOrPivot) {
    // Children measure their anchor points from this rectangle's size and pivot, so their local
    // positions must be worked out again. After a plain move they keep them and follow through the
    // Transform.
    if (sizeOrPivot) SyncTree();
    else SyncTransform();
}

Vector3 UiRect::LocalToWorld(Vector3 local) const {
    SyncTransform();
    return transform().TransformPoint(local);
}

Vector3 UiRect::WorldToLocal(Vector3 world) const {
    SyncTransform();
    return transform().InverseTransformPoint(world);
}

std::array<Vector3, 4> UiRect::GetWorldCorners() const {
    Rect r = rect();
    SyncTransform();
    const Transform& t = transform();
    return {t.TransformPoint({r.xMin(), r.yMin(), 0}), t.TransformPoint({r.xMin(), r.yMax(), 0}),
            t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.yMin(), 0})};
}

Rect UiRect::WorldBounds() const {
    const auto c = GetWorldCorners();
    // Starts from a real corner, as starting from zero would stretch the box to the origin. A 100
    // by 100 square turned by 45 degrees gives a box about 141 wide.
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void UiRect::GetWorldCorners(Vector3 (&corners)[4]) const {
    auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i) corners[i] = c[i];
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const UiRect& rect, Vector2 screenPoint, const Camera*,
                                                              Vector2& localPoint) {
    Canvas* c = rect.canvas();
    if (c && c->rootCanvas().renderMode == Canvas::RenderMode::WorldSpace) return false;
    rect.SyncTransform();
    const Transform& t = rect.transform();
    // The screen point looks straight into the screen; meet it with the rectangle's plane.
    Vector3 normal = t.rotation() * Vector3::forward();
    Vector3 origin{screenPoint.x, screenPoint.y, 0};
    float facing = normal.z;
    // A rectangle seen edge-on is parallel to the line of sight, and the division below would blow
    // up.
    if (std::fabs(facing) < 1e-6f) return false;
    // The depth at which the line through the screen point meets the plane. Unrotated, with the
    // rectangle at z 5, the normal is (0, 0, 1) and the result is 5.
    float along = Vector3::Dot(normal, t.position() - origin) / facing;
    Vector3 local = t.InverseTransformPoint(origin + Vector3{0, 0, along});
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    // Written on success alone; after a false return the caller's value is unchanged.
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const UiRect& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    return rect.rect().Contains(local);
}

}  // namespace engine
