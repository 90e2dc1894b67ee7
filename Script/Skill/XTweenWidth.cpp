/*
 * Reads the width from the rectangle's current rect and writes it along the horizontal axis,
 * leaving the height to others.
 */
#include "Script/Skill/XTweenWidth.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace game {

void XTweenWidth::ReadValue() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>()) value = rect->rect().width;
}

void XTweenWidth::ObjectType() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>())
        rect->SetSizeWithCurrentAnchors(engine::UiRect::Axis::Horizontal, value);
}

}  // namespace game
