#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
struct PhysicsRecord;

// How AddForce and AddTorque apply their vector.
enum class ForceMode {
    Force,          // mass-dependent, over the next step
    Acceleration,   // mass-independent, over the next step
    Impulse,        // mass-dependent, at once
    VelocityChange  // mass-independent, at once
};

// Bits of Rigidbody::constraints: axes along which the body does not move or about which it does not
// turn (world axes).
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = 14;
    static constexpr int FreezeRotation = 112;
    static constexpr int FreezeAll = 126;
};

// Makes its object (and the colliders on it and below it) a simulated body. A dynamic body is moved
// by the simulation, which writes its pose to the transform after each step; moving the transform
// teleports it. A kinematic body follows its transform (or MovePosition/MoveRotation) and pushes
// dynamic bodies. It is simulated while enabled on an active object.
class Rigidbody : public Behaviour {
public:
    using EngineComponent = Rigidbody;  // an engine component, not a game script
    static constexpr ComponentKind kComponentKind = ComponentKind::Rigidbody;
    using ComponentKindOwner = Rigidbody;
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    // Masses below 1e-7 are raised to it.
    void setMass(float mass);
    // Linear and angular damping per second: the velocity is divided by (1 + drag x step) each step.
    float drag = 0;
    float angularDrag = 0.05f;
    // Kept for the game's settings; penetration is resolved by the solver's global settings.
    float maxDepenetrationVelocity = 1e32f;

    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    int constraints() const { return constraints_; }
    // Freezing an axis also clears the velocity along or about it.
    void setConstraints(int mask);

    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    // Radians per second.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);

    // Returns the centre of mass in the object's local space (the volume centre of its colliders
    // unless set).
    Vector3 centerOfMass() const;
    void setCenterOfMass(Vector3 local);
    // Returns the centre of mass in world space.
    Vector3 worldCenterOfMass() const;

    // The body's pose (for a body not in the world yet: its transform's).
    Vector3 position() const;
    // Teleports the body and its transform.
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);

    // Adds a force in world space; wakes the body. Ignored on kinematic bodies.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Adds a torque in world space; wakes the body. Ignored on kinematic bodies.
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Moves the body to p in the next physics step (a kinematic body sweeps there and pushes what it
    // meets; a dynamic one is placed there).
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    // Stops simulating the body until something touches or pushes it.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;
    std::optional<Vector3> explicitCenterOfMass_;
    Vector3 autoCenterOfMass_{};
    Vector3 pendingVelocity_{};
    Vector3 pendingAngularVelocity_{};
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    bool wantsSleep_ = false;
    PhysicsWorld* world_ = nullptr;  // set while registered
    PhysicsRecord* record_ = nullptr;
    // The pose last written to (or read from) the transform, to tell a teleport from our own write.
    Vector3 syncedPosition_{};
    Quaternion syncedRotation_{};
};

}  // namespace engine
