#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

namespace game {

// Shows a slider's value in a text: as a whole percentage of the maximum plus Suffix ("25%"), or,
// without Rate, as "value / maximum".
class SliderAmountLegacyText : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> text;
    std::string Suffix;
    bool Rate = true;

    void SetAmountText(float value);
    void OnSliderValueChanged(float value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Event<float>::Token listener_ = 0;
    engine::Ref<engine::Slider> listened_;
};

}  // namespace game
