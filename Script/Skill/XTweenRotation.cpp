#include "Script/Skill/XTweenRotation.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace game {

void XTweenRotation::SetValue() {
    value = transform().eulerAngles();
    startRotation = from;
    endRotation = to;
}

void XTweenRotation::ChangeValue(float factor) {
    factor = engine::Mathf::Clamp01(factor);
    value = startRotation + (endRotation - startRotation) * factor;
    ObjectType();
}

void XTweenRotation::ObjectType() { transform().setEulerAngles(value); }

void XTweenRotation::SetStartValue() {
    startRotation = value;
    endRotation = to;
}

void XTweenRotation::SetEndValue() {
    startRotation = from;
    endRotation = value;
}

}  // namespace game
