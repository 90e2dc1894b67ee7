/*
 * Puts presses and clicks behind one check, IsInteractable, so a control that is disabled or under
 * a blocking canvas group neither takes the selection on a press nor raises onClick.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiEvents.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(sceneObject());
}

void Selectable::Select() { UiEvents::SetSelectedGameObject(&sceneObject()); }

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) Select();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
