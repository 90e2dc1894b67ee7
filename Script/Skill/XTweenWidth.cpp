#include "Script/Skill/XTweenWidth.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace game {

void XTweenWidth::SetValue() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>()) value = rect->rect().width;
    startWidth = from;
    endWidth = to;
}

void XTweenWidth::ChangeValue(float factor) {
    factor = engine::Mathf::Clamp01(factor);
    value = startWidth + (endWidth - startWidth) * factor;
    ObjectType();
}

void XTweenWidth::ObjectType() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>())
        rect->SetSizeWithCurrentAnchors(engine::UiRect::Axis::Horizontal, value);
}

void XTweenWidth::SetStartValue() {
    startWidth = value;
    endWidth = to;
}

void XTweenWidth::SetEndValue() {
    startWidth = from;
    endWidth = value;
}

}  // namespace game
