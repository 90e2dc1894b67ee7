/*
 * Clamps a fraction and passes it to a fill image, which it looks up on its own object when none
 * is set.
 */
#include "packages/uiwidgets/ProgressBar.h"

#include "engine/core/SceneObject.h"

namespace uiwidgets {

void ProgressBar::Awake() {
    if (!fillImage) fillImage = sceneObject().GetComponent<engine::Image>();
    if (auto* img = fillImage.get()) {
        img->type = engine::Image::Type::Filled;
        // Shows a fraction that was set before Awake.
        img->setFillAmount(fillAmount_);
    }
}

void ProgressBar::setFillAmount(float value) {
    // NaN fails the first comparison and becomes 0.
    fillAmount_ = value > 0 ? (value < 1 ? value : 1.0f) : 0.0f;
    if (!fillImage) fillImage = sceneObject().GetComponent<engine::Image>();
    if (auto* img = fillImage.get()) img->setFillAmount(fillAmount_);
}

}  // namespace uiwidgets
