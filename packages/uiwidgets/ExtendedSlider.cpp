#include "packages/uiwidgets/ExtendedSlider.h"

#include "engine/util/Format.h"

namespace uiwidgets {

void ExtendedSlider::OnEnable() {
    engine::Slider::OnEnable();
    showValue();
}

void ExtendedSlider::set(float v, bool notify) {
    // The text follows before listeners run, so they read what the player sees.
    float before = value();
    engine::Slider::set(v, false);
    if (value() == before) return;
    showValue();
    if (notify) onValueChanged.Invoke(value());
}

void ExtendedSlider::showValue() {
    if (auto* t = valueText.get()) t->text = engine::Format(valueFormat, value());
}

}  // namespace uiwidgets
