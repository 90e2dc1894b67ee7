/*
 * Tells whether a control can be used, whether it is held and how it is tinted, all worked out
 * when asked. Button adds the click, and takes code and pointer through the same Press check.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEvents.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(sceneObject());
}

void Selectable::Select() { UiEvents::SetSelectedGameObject(&sceneObject()); }

void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = IsInteractable();
    if (pressed_) Select();
}

bool Selectable::IsPressed() const {
    // No pointer-up handler clears the flag, so the first query with no button or touch down does.
    if (pressed_ && !Input::GetMouseButton(0) && Input::touchCount() == 0) pressed_ = false;
    return pressed_;
}

Color Selectable::StateTint() const {
    // Leaves out isActiveAndEnabled, so a merely disabled component is not dimmed.
    if (!interactable_ || !CanvasGroup::AllowsInteraction(sceneObject()))
        return {disabledShade, disabledShade, disabledShade, 0.8f};
    if (IsPressed()) return {pressedShade, pressedShade, pressedShade, 1};
    return Color::white();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
