/*
 * Reads both sides from the rectangle's current rect and writes them back one axis at a time.
 * Without a rectangle, value stays as it was.
 */
#include "Script/Skill/XTweenSize.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace game {

void XTweenSize::ReadValue() {
    if (auto* rect = sceneObject().GetComponent<engine::UiRect>()) value = rect->rect().size();
}

void XTweenSize::ObjectType() {
    auto* rect = sceneObject().GetComponent<engine::UiRect>();
    if (!rect) return;
    rect->SetSizeWithCurrentAnchors(engine::UiRect::Axis::Horizontal, value.x);
    rect->SetSizeWithCurrentAnchors(engine::UiRect::Axis::Vertical, value.y);
}

}  // namespace game
