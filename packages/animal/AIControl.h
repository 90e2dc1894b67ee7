#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace animal {

class Animal;

// Steers an animal toward a target object or a destination, along a navigation-mesh path when the
// scene has one (else in a straight line), and stops within stoppingDistance.
class AIControl : public engine::Behaviour {
public:
    engine::Ref<Animal> animal;
    float stoppingDistance = 1.5f;
    // Seconds between path updates toward a moving target.
    float repathInterval = 0.5f;
    // Set by Frozen: the animal is held in place.
    bool isFrozen = false;

    // Raised once each time the animal reaches its target or destination.
    engine::Event<> OnTargetArrived;

    // Returns the target object, or nullptr.
    engine::SceneObject* Target() const { return target_.get(); }
    // Follows `target`; with move, starts moving toward it.
    void SetTarget(engine::SceneObject* target, bool move = true);
    // Forgets the target without moving anywhere else.
    void ClearTarget();
    // Goes to a point (forgetting any target); with move, starts moving.
    void SetDestination(engine::Vector3 destination, bool move = true);
    engine::Vector3 Destination() const { return destination_; }
    bool HasDestination() const { return hasDestination_ || static_cast<bool>(target_); }
    // Stands still; the target and destination are kept.
    void Stop();
    bool IsMoving() const { return moving_; }
    // True while within stoppingDistance of the target or destination.
    bool HasArrived() const { return arrived_; }
    // Returns the distance left to the target or destination along the ground (0 without one).
    float RemainingDistance() const;
    // Holds the animal in place (every position and rotation axis of its body frozen) or lets it go
    // (only the tilt axes frozen); either way it stops.
    void Frozen(bool frozen);
    // The body of the controlled animal, or nullptr.
    engine::Rigidbody* body() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Vector3 goal() const;
    void repath();

    engine::Ref<engine::SceneObject> target_;
    engine::Vector3 destination_;
    bool hasDestination_ = false;
    bool moving_ = false;
    bool arrived_ = false;
    std::vector<engine::Vector3> corners_;
    std::size_t corner_ = 0;
    double nextRepath_ = 0;
    engine::Vector3 pathGoal_;
};

}  // namespace animal
