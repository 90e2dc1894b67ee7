#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

class SceneObject;

// Marks the dimmer of a dialog: while it is active and enabled, its dialog holds the screen.
class DialogDimmer : public Behaviour {
public:
    using EngineComponent = DialogDimmer;  // an engine component, not a game script
    void Awake() override;
    void OnDestroy() override;
};

// Keeps `target` hidden while a dialog of another screen canvas, drawn under this one, is open: a row
// of a canvas drawn over the other canvases' dimmers would stay in play beside their dialogs (a menu
// that opens the bag while the game asks whether to leave). Put it on an object that stays active.
class HideUnderDialogs : public Behaviour {
public:
    using EngineComponent = HideUnderDialogs;  // an engine component, not a game script
    Ref<SceneObject> target;

    void LateUpdate() override;
};

}  // namespace engine
