#pragma once
#include <tuple>

#include "Script/Skill/XTweener.h"
#include "engine/core/Math.h"

namespace game {

// What the tweens of one value (position, rotation, scale, size, width, height, alpha, colour, field of
// view) share: the value operations of XTweener over each member's own from / start / to / end / value
// fields. A member ties its fields in that order in Fields(), captures the object's current value into
// `value` in ReadValue() and writes `value` to the object in ObjectType().
template <class Self>
class XValueTween : public XTweener {
public:
    // value = the object's current value; start = from, end = to.
    void SetValue() override {
        self().ReadValue();
        auto [from, start, to, end, value] = self().Fields();
        start = from;
        end = to;
    }
    // value = start blended toward end by the factor (clamped to 0..1), then applied.
    void ChangeValue(float factor) override {
        auto [from, start, to, end, value] = self().Fields();
        value = Blend(start, end, engine::Mathf::Clamp01(factor));
        ObjectType();
    }
    // Continues from the current value toward the configured end.
    void SetStartValue() override {
        auto [from, start, to, end, value] = self().Fields();
        start = value;
        end = to;
    }
    // Goes from the configured start to the current value.
    void SetEndValue() override {
        auto [from, start, to, end, value] = self().Fields();
        start = from;
        end = value;
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
    template <class T>
    static T Blend(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static engine::Color Blend(const engine::Color& a, const engine::Color& b, float t) {
        return engine::Color::Lerp(a, b, t);
    }
};

}  // namespace game
