#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Shrinks a panel on screens narrower than the design aspect, once, when it first runs: from full size
// at the design aspect and wider down to MinScale on a square screen.
class UIPanelAdapt : public engine::Behaviour {
public:
    float MinScale = 0.5f;
    float DesignAspect = 1.7777778f;

    // Sets the local scale to (scale, scale, 1).
    void ApplyScale(float scale);
    void Start() override;
};

}  // namespace game
