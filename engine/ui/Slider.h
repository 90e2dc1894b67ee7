#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class UiRect;

// A value between minValue and maxValue set by dragging along the slider or from code. Setting the
// value (or a limit that clamps it) notifies onValueChanged; SetValueWithoutNotify does not. The fill
// and the handle follow every set, also one that leaves the value as it was.
class Slider : public Selectable, public IDragHandler {
public:
    using EngineComponent = Slider;  // an engine component, not a game script
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;
    Direction direction = Direction::LeftToRight;
    // The fill and the handle follow the value through their anchors (both optional).
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;

    float minValue() const { return min_; }
    void setMinValue(float v);
    float maxValue() const { return max_; }
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);
    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void SetValueWithoutNotify(float v) { set(v, false); }
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    // The fill and the handle are put where the value says when the slider wakes: a slider whose value
    // never changes (a quest at 0 of 2, a zoom at its minimum) must not keep the fill it was built with.
    void OnEnable() override;

protected:
    virtual void set(float v, bool notify);

private:
    float clampValue(float v) const;
    void updateVisuals();
    void updateFromPointer(const PointerEventData& data);

    float min_ = 0;
    float max_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine
