#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace uiwidgets {

// A bar that shows a fraction by the fill amount of its fill image (the image on its own object when
// none is set).
class ProgressBar : public engine::Behaviour {
public:
    engine::Ref<engine::Image> fillImage;

    float fillAmount() const { return fillAmount_; }
    // Sets the shown fraction, clamped to 0..1.
    void setFillAmount(float value);

    void Awake() override;

private:
    float fillAmount_ = 0;
};

}  // namespace uiwidgets
