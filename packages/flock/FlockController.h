#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace flock {

// Leads a flock (a flock box on its object or below) after a target: while a target is set the
// controller's object moves toward a point `height` above it; without one it goes back to where it
// started.
class FlockController : public engine::Behaviour {
public:
    // What the flock follows, or absent.
    engine::Ref<engine::SceneObject> target;
    // Units per second.
    float followSpeed = 6;
    // Height over the target (units).
    float height = 6;

    void Start() override;
    void Update() override;

private:
    engine::Vector3 home_;
};

}  // namespace flock
