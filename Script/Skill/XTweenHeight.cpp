/*
 * Reads the height from the rectangle's current rect and writes it along the vertical axis,
 * leaving the width to others.
 */
#include "Script/Skill/XTweenHeight.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace game {

void XTweenHeight::ReadValue() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>()) value = rect->rect().height;
}

void XTweenHeight::ObjectType() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>())
        rect->SetSizeWithCurrentAnchors(engine::UiRect::Axis::Vertical, value);
}

}  // namespace game
