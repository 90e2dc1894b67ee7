#pragma once
#include "engine/core/Behaviour.h"

namespace fx {

// Where a frost effect reaches: its radius around the effect's object and the layers it touches.
class FrozenSetting : public engine::Behaviour {
public:
    // World units.
    float effectRadius = 5;
    // Layers whose colliders are caught (every layer unless set).
    int layerMask = ~0;
};

}  // namespace fx
