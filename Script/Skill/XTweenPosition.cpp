#include "Script/Skill/XTweenPosition.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiRect.h"

namespace game {

void XTweenPosition::ReadValue() {
    // The value is taken in the space it is written to (the anchored position), so relative tweens
    // move from where the object stands.
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>()) {
        engine::Vector2 p = rect->anchoredPosition();
        value = {p.x, p.y, transform().localPosition().z};
    } else {
        value = transform().position();
    }
}

void XTweenPosition::SetValue() {
    ReadValue();
    startPosition = relativeToObject ? from + value : from;
    endPosition = relativeToObject ? to + value : to;
}

void XTweenPosition::ObjectType() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>()) {
        rect->setAnchoredPosition({value.x, value.y});
    } else {
        engine::Vector3 p = transform().position();
        transform().setPosition({value.x, value.y, p.z});
    }
}

}  // namespace game
