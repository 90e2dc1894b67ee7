#include "Script/Skill/XTweenHeight.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace game {

void XTweenHeight::SetValue() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>()) value = rect->rect().height;
    startHeight = from;
    endHeight = to;
}

void XTweenHeight::ChangeValue(float factor) {
    factor = engine::Mathf::Clamp01(factor);
    value = startHeight + (endHeight - startHeight) * factor;
    ObjectType();
}

void XTweenHeight::ObjectType() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>())
        rect->SetSizeWithCurrentAnchors(engine::UiRect::Axis::Vertical, value);
}

void XTweenHeight::SetStartValue() {
    startHeight = value;
    endHeight = to;
}

void XTweenHeight::SetEndValue() {
    startHeight = from;
    endHeight = value;
}

}  // namespace game
