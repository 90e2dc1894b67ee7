/*
 * Steers a bird by summing a heading, turning part of the way toward it and flying along the new
 * forward direction. Outside the flight box on any axis, the way back to the centre replaces both
 * goal and avoidance.
 */
#include "packages/flock/Bird.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace flock {

void Bird::Update() {
    if (!myFlockManager) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform& t = transform();
    const engine::Vector3 p = t.position();
    const engine::Vector3 centre = myFlockManager->transform().position();
    const engine::Vector3 limits = myFlockManager->flightLimits;
    const engine::Vector3 off = p - centre;
    engine::Vector3 heading;
    if (std::fabs(off.x) > limits.x || std::fabs(off.y) > limits.y || std::fabs(off.z) > limits.z) {
        heading = centre - p;
    } else {
        heading = myFlockManager->goalPos - p;
        // Flocks are a few dozen birds: looking at every other bird is cheap enough.
        for (auto& other : myFlockManager->allBirds) {
            if (!other || other.get() == &sceneObject()) continue;
            const engine::Vector3 d = p - other->transform().position();
            const float dist = d.magnitude();
            // The push has length avoidDistance whatever the gap: at 0.5 apart with avoidDistance
            // 1, d is doubled. The lower bound avoids dividing by zero.
            if (dist > 1e-4f && dist < avoidDistance) heading += d * (avoidDistance / dist);
        }
    }
    // A heading near zero gives no direction to look along, so the bird keeps its rotation.
    if (heading.sqrMagnitude() > 1e-6f)
        t.setRotation(engine::Quaternion::Slerp(t.rotation(), engine::Quaternion::LookRotation(heading), rotationSpeed * dt));
    t.setPosition(p + t.forward() * (speed * dt));
}

}  // namespace flock
