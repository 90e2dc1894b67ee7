#include "Script/UI/UIPanelAdapt.h"

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

namespace game {

void UIPanelAdapt::Start() {
    float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // A design aspect of 1 or less leaves no range to scale over: every screen counts as wide enough.
    float range = DesignAspect - 1;
    float a = range > 0 ? engine::Mathf::Clamp((aspect - 1) / range, 0.0f, 1.0f) : 1.0f;
    float scale = engine::Mathf::Clamp(MinScale + (1 - MinScale) * a, MinScale, 1.0f);
    ApplyScale(scale);
}

void UIPanelAdapt::ApplyScale(float scale) { transform().setLocalScale({scale, scale, 1}); }

}  // namespace game
