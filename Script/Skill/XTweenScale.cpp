#include "Script/Skill/XTweenScale.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace game {

void XTweenScale::SetValue() {
    value = transform().localScale();
    startScale = from;
    endScale = to;
}

void XTweenScale::ChangeValue(float factor) {
    factor = engine::Mathf::Clamp01(factor);
    value = startScale + (endScale - startScale) * factor;
    ObjectType();
}

void XTweenScale::ObjectType() { transform().setLocalScale(value); }

void XTweenScale::SetStartValue() {
    startScale = value;
    endScale = to;
}

void XTweenScale::SetEndValue() {
    startScale = from;
    endScale = value;
}

}  // namespace game
