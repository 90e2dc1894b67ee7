#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Keeps its UI element inside the screen every frame.
class UIKeepInScreen : public engine::Behaviour {
public:
    // On a screen-space canvas (screen pixels); false: a canvas 720 units high, as wide as the screen's
    // aspect makes it, centred on the element's parent.
    bool IsOverlay = true;

    void Update() override;
};

}  // namespace game
