#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace flock {

// What the birds of a flock steer by: the point they head for and the box around the manager they
// keep to. A game's flock manager derives from it and moves the goal.
class BirdFlockManager : public engine::Behaviour {
public:
    // Half-extents of the box around the manager the birds keep to (world units).
    engine::Vector3 flightLimits{5, 5, 5};
    // The point the birds head for (world).
    engine::Vector3 goalPos;
    // The birds of the flock.
    std::vector<engine::Ref<engine::SceneObject>> allBirds;
};

// The flight of one bird of a flock: it flies forward at `speed`, turns toward its manager's goal,
// keeps clear of the birds close to it and turns back toward the manager when it leaves the flight box.
// Switched off, the bird stays where it is (perched).
class Bird : public engine::Behaviour {
public:
    engine::Ref<BirdFlockManager> myFlockManager;
    // Units per second.
    float speed = 2;
    // How fast it turns toward where it wants to go (fraction of the turn per second).
    float rotationSpeed = 3;
    // Birds nearer than this are kept clear of (units).
    float avoidDistance = 1.0f;

    void Update() override;
};

}  // namespace flock
