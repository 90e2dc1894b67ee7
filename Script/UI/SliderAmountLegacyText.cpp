/*
 * Keeps a text in step with a slider: Awake fills in missing references from its own object, Start
 * subscribes and writes the first value, and later value events reach SetAmountText through
 * OnSliderValueChanged. The slider subscribed to is kept apart from the public one, so OnDestroy
 * detaches from the right slider even if the public reference has changed.
 */
#include "Script/UI/SliderAmountLegacyText.h"

#include "engine/core/SceneObject.h"
#include "engine/util/Format.h"
#include "engine/util/NumberText.h"

namespace game {

void SliderAmountLegacyText::Awake() {
    if (!slider) slider = sceneObject().GetComponent<engine::Slider>();
    if (!text) text = sceneObject().GetComponent<engine::Text>();
}

void SliderAmountLegacyText::Start() {
    auto* s = slider.get();
    if (!s) return;
    engine::Ref<SliderAmountLegacyText> self = this;
    listener_ = s->onValueChanged.AddListener(self, [self](float v) {
        if (self) self->OnSliderValueChanged(v);
    });
    listened_ = s;
    SetAmountText(s->value());
}

void SliderAmountLegacyText::OnDestroy() {
    if (auto* s = listened_.get(); s && listener_) s->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
}

void SliderAmountLegacyText::OnSliderValueChanged(float value) { SetAmountText(value); }

void SliderAmountLegacyText::SetAmountText(float value) {
    auto* s = slider.get();
    auto* t = text.get();
    if (!s || !t) return;
    float max = s->maxValue();
    if (Rate) {
        // A slider without a positive maximum has no meaningful percentage; show 0 rather than garbage.
        int percent = 0;
        if (max > 0) {
            float p = value / max * 100;
            // Casting a float outside the int range is undefined, so such a percentage stays 0,
            // and so does NaN, which fails both comparisons. The cast truncates: 2 of 3 shows 66.
            if (p > -2147483520.0f && p < 2147483520.0f) percent = static_cast<int>(p);
        }
        t->text = engine::Format("{0}{1}", percent, Suffix);
    } else {
        t->text = engine::FloatToString(value) + " / " + engine::FloatToString(max);
    }
}

}  // namespace game
