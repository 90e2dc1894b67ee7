/*
 * Each change of value goes through set, which clamps, stores, redraws and then notifies. Pointer
 * input is turned into a fraction along the track, and setNormalizedValue maps it back to the
 * range. The fill and the handle are placed by their anchors along the slider's axis, from the
 * fraction that normalizedValue gives.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Slider::setMinValue(float v) {
    if (min_ == v) return;
    min_ = v;
    set(value_, true);
    // set is virtual; this keeps the visuals right for an override that skips them, as the
    // fraction changes with the limit even when the value does not.
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    if (max_ == v) return;
    max_ = v;
    set(value_, true);
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    if (wholeNumbers_ == on) return;
    wholeNumbers_ = on;
    set(value_, true);
    updateVisuals();
}

float Slider::clampValue(float v) const {
    // A stored NaN would differ from every value, itself included, and make each set count as a
    // change.
    if (std::isnan(v)) v = min_;
    // Allows limits given in reverse, with min_ above max_.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    float c = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers_) c = std::round(c);
    return c;
}

void Slider::set(float v, bool notify) {
    float c = clampValue(v);
    const bool changed = c != value_;
    value_ = c;
    updateVisuals();
    // Last, so a listener sees the new value and visuals.
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::OnEnable() { updateVisuals(); }

float Slider::normalizedValue() const {
    if (Mathf::Approximately(min_, max_)) return 0.0f;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::setNormalizedValue(float t) { setValue(Mathf::Lerp(min_, max_, t)); }

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    auto setAxis = [axis](Vector2 v, float f) {
        (axis == 0 ? v.x : v.y) = f;
        return v;
    };
    if (auto* fill = fillRect.get()) {
        // At a fraction of 0.25 the fill covers 0 to 0.25, or 0.75 to 1 when reversed.
        Vector2 mn = setAxis(fill->anchorMin(), reversed ? 1.0f - t : 0.0f);
        Vector2 mx = setAxis(fill->anchorMax(), reversed ? 1.0f : t);
        fill->setAnchorMin(mn);
        fill->setAnchorMax(mx);
    }
    if (auto* handle = handleRect.get()) {
        float p = reversed ? 1.0f - t : t;
        handle->setAnchorMin(setAxis(handle->anchorMin(), p));
        handle->setAnchorMax(setAxis(handle->anchorMax(), p));
    }
}

void Slider::updateFromPointer(const PointerEventData& data) {
    // The track is the parent of the handle (or of the fill), else the slider's own rectangle.
    UiRect* track = nullptr;
    if (auto* h = handleRect.get()) track = h->parentRect();
    if (!track)
        if (auto* f = fillRect.get()) track = f->parentRect();
    if (!track) track = sceneObject().GetComponent<UiRect>();
    if (!track) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, data.position, nullptr, local)) return;
    Rect r = track->rect();
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    // Measured from the track's low edge: with r.x -50, width 100 and local.x -25 this is 0.25.
    float t = Mathf::Clamp01(((axis == 0 ? local.x : local.y) - (axis == 0 ? r.x : r.y)) / size);
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    setNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(data);
    updateFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    // Checked on each move, so a slider switched off during a drag stops following.
    if (IsInteractable()) updateFromPointer(data);
}

}  // namespace engine
