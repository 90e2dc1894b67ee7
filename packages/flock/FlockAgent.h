#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace flock {

class FlockBox;

// One member of a flock box (a fish of a school, a gull of a flock). The box steers it while it is
// the box's child, enabled and active; switching it off (a dead fish) leaves it where physics or its
// own animation takes it.
class FlockAgent : public engine::Behaviour {
public:
    // The box that spawned it, or absent.
    engine::Ref<FlockBox> box;
    // Velocity in the box's own space, units per second.
    engine::Vector3 velocity;
};

}  // namespace flock
