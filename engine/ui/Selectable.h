#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class Graphic;

// A control the player can use: it can be switched off (interactable), and pressing it selects it.
class Selectable : public Behaviour, public IPointerDownHandler {
public:
    using EngineComponent = Selectable;  // an engine component, not a game script
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // The graphic that shows the control's state (optional; not drawn headless).
    Ref<Graphic> targetGraphic;

    // Enabled and interactable, and no canvas group above turns interaction off.
    bool IsInteractable() const;
    // Makes this the selected object of the event system.
    void Select();
    // Held down by a pointer since it pressed this control (until every pointer lets go).
    bool IsPressed() const;
    // What the control's state does to the colour of its graphic (the target graphic, or the graphic on
    // its own object): darker while pressed, dimmed and faded while not interactable, else unchanged.
    Color StateTint() const;
    float pressedShade = 0.75f;
    float disabledShade = 0.55f;

    void OnPointerDown(PointerEventData& data) override;
    // Told by the event system when the selection moves to or away from this object.
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

private:
    bool interactable_ = true;
    // Pressed by a pointer that may still hold it: cleared once no pointer is down.
    mutable bool pressed_ = false;
};

// A push button: a click (press and release on it without dragging) raises onClick.
class Button : public Selectable, public IPointerClickHandler {
public:
    using EngineComponent = Button;  // an engine component, not a game script
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    // Raises onClick as a click would (only while the button is active and interactable).
    void Press();
};

}  // namespace engine
