/*
 * Stretches a background by the ratio of screen aspect to design aspect when the screen is wider,
 * and otherwise keeps its base scale. A 1920x1080 design on a 2400x1080 screen gives 2.22 / 1.78,
 * a factor of 1.25.
 */
#include "Script/UI/BackgroundScale.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

namespace game {

void BackgroundScale::Start() { UpdateBgScale(); }

void BackgroundScale::UpdateBgScale() {
    auto* scaler = canvasScaler.get();
    auto* bg = BgTrans.get();
    if (!scaler || !bg || !IsSetBg) return;
    engine::Vector2 ref = scaler->referenceResolution;
    float h = static_cast<float>(engine::Screen::height());
    if (ref.y <= 0 || h <= 0) return;
    rate1 = ref.x / ref.y;
    rate2 = static_cast<float>(engine::Screen::width()) / h;
    bg->transform().setLocalScale(rate1 < rate2 ? BgScale * (rate2 / rate1) : BgScale);
}

}  // namespace game
