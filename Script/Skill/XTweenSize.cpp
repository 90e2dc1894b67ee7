#include "Script/Skill/XTweenSize.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace game {

void XTweenSize::SetValue() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>()) value = rect->rect().size();
    startSize = from;
    endSize = to;
}

void XTweenSize::ChangeValue(float factor) {
    factor = engine::Mathf::Clamp01(factor);
    value = startSize + (endSize - startSize) * factor;
    ObjectType();
}

void XTweenSize::ObjectType() {
    auto* rect = sceneObject().GetComponent<engine::UiRect>();
    if (!rect) return;
    rect->SetSizeWithCurrentAnchors(engine::UiRect::Axis::Horizontal, value.x);
    rect->SetSizeWithCurrentAnchors(engine::UiRect::Axis::Vertical, value.y);
}

void XTweenSize::SetStartValue() {
    startSize = value;
    endSize = to;
}

void XTweenSize::SetEndValue() {
    startSize = from;
    endSize = value;
}

}  // namespace game
