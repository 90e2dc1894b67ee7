#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// Keeps a rectangle that hangs from the edges of its canvas inside the screen's safe area (clear of a
// phone's notch and rounded corners): each edge anchored to the canvas's left, right, bottom or top
// moves in by the safe area's inset on that side, in canvas units. A rectangle anchored to the middle
// stays. Put it on a direct child of a screen canvas; it follows the safe area as it changes.
class SafeAreaInset : public Behaviour {
public:
    using EngineComponent = SafeAreaInset;  // an engine component, not a game script
    bool horizontal = true;  // follow the left and right insets
    bool vertical = true;    // follow the bottom and top insets

    void Start() override;
    void LateUpdate() override;

private:
    void apply();
    bool based_ = false;
    Vector2 baseMin_, baseMax_;  // the offsets as built
    Vector4 applied_{-1, -1, -1, -1};
};

}  // namespace engine
