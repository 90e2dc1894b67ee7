#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

namespace uiwidgets {

// A slider that also shows its value in a text (optional), through a composite format such as "{0}"
// or "{0:F1}".
class ExtendedSlider : public engine::Slider {
public:
    engine::Ref<engine::Text> valueText;
    std::string valueFormat = "{0}";

    void OnEnable() override;

protected:
    void set(float v, bool notify) override;

private:
    void showValue();
};

}  // namespace uiwidgets
