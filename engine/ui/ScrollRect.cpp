/*
 * Compares view and content in the viewport's local space, where calculateOffset gives the
 * correction that brings the content back over the view. A drag places the content relative to
 * where it began, while LateUpdate measures the speed of that movement. After release LateUpdate
 * uses the same velocity_ to fling, spring back or stop. It raises onValueChanged by comparing
 * positions between frames, so moves made from code are reported too.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
float& axisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float axisOf(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring toward target (the classic game-programming smooth damp).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // A step that lands on or beyond the target ends there with velocity 0, so the spring does not
    // swing past it.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

// How far content dragged past its bound moves: less and less the further it goes.
float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // Approaches viewSize but does not reach it: 100 past the bound in a view of 100 shows as
    // about 35.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

UiRect* ScrollRect::viewRect() const {
    if (auto* v = viewport.get()) return v;
    return sceneObject().GetComponent<UiRect>();
}

ScrollRect::Bounds2 ScrollRect::viewBounds() const {
    UiRect* v = viewRect();
    if (!v) return {};
    Rect r = v->rect();
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds2 ScrollRect::contentBounds() const {
    UiRect* v = viewRect();
    UiRect* c = content.get();
    if (!v || !c) return {};
    auto corners = c->GetWorldCorners();
    Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 mx{-mn.x, -mn.y};
    for (auto& w : corners) {
        Vector3 p = v->WorldToLocal(w);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view counts as view-sized around its pivot, so it rests in place.
    Bounds2 view = viewBounds();
    Vector2 size = mx - mn;
    Vector2 pos = (mn + mx) * 0.5f;
    Vector2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        // A view of 0 to 100 and content of 60 to 100 with pivot 1 give an excess of 60; the
        // centre goes from 80 to 50 and the size to 100, so the bounds equal the view and nothing
        // pulls.
        float excess = axisOf(view.size(), a) - axisOf(size, a);
        if (excess > 0) {
            axisOf(pos, a) -= excess * (axisOf(pivot, a) - 0.5f);
            axisOf(size, a) = axisOf(view.size(), a);
        }
    }
    return {pos - size * 0.5f, pos + size * 0.5f};
}

// The correction needed if the content moved by delta; zero on an axis that is disabled or still
// covers the view. With a view of 0 to 100 and content of 0 to 300, a delta of 20 leaves a gap at
// the low side and gives -20.
Vector2 ScrollRect::calculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Bounds2 view = viewBounds();
    Bounds2 cb = contentBounds();
    bool enabled[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!enabled[a]) continue;
        float mn = axisOf(cb.min, a) + axisOf(delta, a);
        float mx = axisOf(cb.max, a) + axisOf(delta, a);
        if (mn > axisOf(view.min, a)) axisOf(offset, a) = axisOf(view.min, a) - mn;
        else if (mx < axisOf(view.max, a)) axisOf(offset, a) = axisOf(view.max, a) - mx;
    }
    return offset;
}

void ScrollRect::ScrollIntoView(const UiRect& target) {
    UiRect* v = viewRect();
    UiRect* c = content.get();
    if (!v || !c) return;
    Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 mx{-mn.x, -mn.y};
    for (auto& w : target.GetWorldCorners()) {
        const Vector3 p = v->WorldToLocal(w);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    const Bounds2 view = viewBounds();
    Vector2 shift;
    if (mx.x - mn.x > view.size().x || mn.x < view.min.x) shift.x = view.min.x - mn.x;
    else if (mx.x > view.max.x) shift.x = view.max.x - mx.x;
    // y grows upwards, so the top edge is max.y, and a target taller than the view is aligned by
    // it.
    if (mx.y - mn.y > view.size().y || mx.y > view.max.y) shift.y = view.max.y - mx.y;
    else if (mn.y < view.min.y) shift.y = view.min.y - mn.y;
    if (shift == Vector2{}) return;
    StopMovement();
    setContentAnchoredPosition(c->anchoredPosition() + shift);
}

void ScrollRect::RevealForTap(const SceneObject& target) {
    auto* rect = target.GetComponent<UiRect>();
    if (!rect) return;
    // Goes from the inside out, so an inner view is scrolled before the ones around it.
    for (const SceneObject* o = target.parent(); o; o = o->parent())
        for (auto* scroll : o->GetComponents<ScrollRect>()) {
            UiRect* c = scroll->content.get();
            if (!scroll->isActiveAndEnabled() || !c) continue;
            if (target.IsChildOf(c->sceneObject())) scroll->ScrollIntoView(*rect);
        }
}

void ScrollRect::setContentAnchoredPosition(Vector2 p) {
    UiRect* c = content.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) c->setAnchoredPosition(p);
}

Vector2 ScrollRect::normalizedPosition() const {
    Vector2 out;
    if (!content) return out;
    Bounds2 view = viewBounds();
    Bounds2 cb = contentBounds();
    for (int a = 0; a < 2; ++a) {
        // The part of the content that does not fit: content from -50 to 250 in a view of 0 to 100
        // hides 200, and the position is 50 / 200 = 0.25.
        float hidden = axisOf(cb.size(), a) - axisOf(view.size(), a);
        if (hidden <= 0) axisOf(out, a) = axisOf(view.min, a) > axisOf(cb.min, a) ? 1.0f : 0.0f;
        else axisOf(out, a) = (axisOf(view.min, a) - axisOf(cb.min, a)) / hidden;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vector2 p) {
    setNormalizedPositionAxis(0, p.x);
    setNormalizedPositionAxis(1, p.y);
}

void ScrollRect::setNormalizedPositionAxis(int axis, float v) {
    UiRect* c = content.get();
    if (!c) return;
    Bounds2 view = viewBounds();
    Bounds2 cb = contentBounds();
    float hidden = axisOf(cb.size(), axis) - axisOf(view.size(), axis);
    // The reverse of normalizedPosition: 0.25 with 200 hidden puts the content's low edge 50 below
    // the view's.
    float wantMin = axisOf(view.min, axis) - v * hidden;
    Vector2 pos = c->anchoredPosition();
    float next = axisOf(pos, axis) + wantMin - axisOf(cb.min, axis);
    if (std::fabs(axisOf(pos, axis) - next) > 0.01f) {
        axisOf(pos, axis) = next;
        // Written directly, so this also moves an axis whose dragging is switched off. The fling
        // ends on both axes.
        c->setAnchoredPosition(pos);
        velocity_ = {};
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    UiRect* v = viewRect();
    if (!isActiveAndEnabled() || !content || !v) return;
    pointerStartLocal_ = {};
    // From where the finger went down, so the content follows it exactly once the drag threshold is passed.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, data.pressPosition, nullptr, pointerStartLocal_);
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    UiRect* v = viewRect();
    if (!dragging_ || !isActiveAndEnabled() || !content || !v) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, data.position, nullptr, local)) return;
    // Taken from the start of the drag and not from the last event, so errors do not add up.
    Vector2 pos = contentStartPosition_ + (local - pointerStartLocal_);
    Vector2 offset = calculateOffset(pos - content->anchoredPosition());
    // offset first puts the content at its bound; Elastic then gives back a reduced part. Dragged
    // 100 past in a view of 100, offset is -100 and the content ends about 35 past.
    pos += offset;
    if (movementType == MovementType::Elastic) {
        Vector2 viewSize = viewBounds().size();
        if (offset.x != 0) pos.x -= rubberDelta(offset.x, viewSize.x);
        if (offset.y != 0) pos.y -= rubberDelta(offset.y, viewSize.y);
    }
    setContentAnchoredPosition(pos);
}

// velocity_ is kept: it is the fling that LateUpdate carries on.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    UiRect* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = calculateOffset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            float& v = axisOf(velocity_, a);
            if (movementType == MovementType::Elastic && axisOf(offset, a) != 0) {
                float p = axisOf(pos, a);
                axisOf(pos, a) = smoothDamp(p, p + axisOf(offset, a), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The power makes the loss independent of the frame rate: half a second at 0.135
                // leaves about 0.37 of the speed.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                axisOf(pos, a) += v * dt;
            } else {
                v = 0;
            }
        }
        // Corrects the new position before it is written, so Clamped content does not show past
        // its bound.
        if (movementType == MovementType::Clamped) pos += calculateOffset(pos - c->anchoredPosition());
        setContentAnchoredPosition(pos);
    }
    Vector2 now = c->anchoredPosition();
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vector2 fresh = (now - prevPosition_) / dt;
        // Blends in the newest speed by a sixth at 60 frames per second, so one uneven frame does
        // not decide the fling, and holding still before release lets it fade.
        velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10.0f);
    }
    // The first frame has nothing to compare with and raises no event. A move made by a listener
    // is reported in the next frame, as now was read before.
    if (hasPrev_ && now != prevPosition_) onValueChanged.Invoke(normalizedPosition());
    prevPosition_ = now;
    hasPrev_ = true;
}

}  // namespace engine
