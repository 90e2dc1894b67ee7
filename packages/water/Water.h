#pragma once
#include "engine/core/Behaviour.h"

namespace water {

// How much a water surface draws: reflections and refractions at high, a cheaper blend at medium,
// flat colour at low.
enum class WaterQuality { High = 2, Medium = 1, Low = 0 };

// A water surface (a lake). Headless nothing is drawn; a backend reads these settings.
class Water : public engine::Behaviour {
public:
    WaterQuality waterQuality = WaterQuality::High;
    // Layers drawn in the reflection (0: no reflection).
    int reflectLayers = ~0;
    // Soft edges where the surface meets the shore.
    bool edgeBlend = true;
};

}  // namespace water
