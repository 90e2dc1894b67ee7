#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// One point of a contact, as seen by the object that receives the callback.
struct ContactPoint {
    Vector3 point;
    // Points from the other collider toward this one.
    Vector3 normal;
    // Negative while the shapes overlap.
    float separation = 0;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// A contact between two colliders, handed to OnCollisionEnter/Stay/Exit of the receiving side: every
// field describes the other side.
struct Collision {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    // The object of the other collider.
    Ref<SceneObject> gameObject;
    // Empty in an exit.
    std::vector<ContactPoint> contacts;
    // The velocity of this side minus that of the other side, as they met (before the step).
    Vector3 relativeVelocity;

    // Returns the other rigid body's transform, else the other collider's; nullptr when both are gone.
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    // Returns contact i (a default point when i is out of range).
    ContactPoint GetContact(int i) const;
};

}  // namespace engine
