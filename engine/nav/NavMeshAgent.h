#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// Moves its object over the active navigation mesh toward a destination: a path is found on the
// agent's next frame after a destination is set (pathPending until then), then each frame the agent
// steers along the path's corners with its speed and acceleration, slides along the mesh (its height
// is the mesh's plus baseOffset) and turns toward where it goes. No avoidance of other agents.
// Moving the transform from outside places the agent anew at that point.
class NavMeshAgent : public Behaviour {
public:
    using EngineComponent = NavMeshAgent;  // an engine component, not a game script
    float speed = 3.5f;
    // Degrees per second.
    float angularSpeed = 120;
    float acceleration = 8;
    float stoppingDistance = 0;
    // Height of the object's origin above the mesh.
    float baseOffset = 0;
    // Whether the agent writes its position and rotation to the transform.
    bool updatePosition = true;
    bool updateRotation = true;

    Vector3 destination() const { return destination_; }
    void setDestination(Vector3 target) { SetDestination(target); }
    // Asks for a path to target; false (logged once until the agent is back on the mesh) when the
    // agent is not on the mesh.
    bool SetDestination(Vector3 target);
    bool isStopped() const { return stopped_; }
    // A stopped agent keeps its path and stands still until resumed.
    void setIsStopped(bool stopped);
    bool pathPending() const { return pending_; }
    bool hasPath() const { return !corners_.empty(); }
    NavMeshPathStatus pathStatus() const { return status_; }
    bool isOnNavMesh() const { return onMesh_; }
    // Returns the length of the rest of the path (0 without a path, infinity while one is pending).
    float remainingDistance() const;
    Vector3 velocity() const { return velocity_; }
    // Where the agent is on the mesh (also while updatePosition is off).
    Vector3 nextPosition() const { return position_; }

    // Places the agent at the mesh point nearest p and drops its path; false when the mesh is not
    // near p (nothing changes).
    bool Warp(Vector3 p);
    // Drops the path (and a pending request).
    void ResetPath();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool place(Vector3 p, bool warnWhenOff);
    void computePath();
    void move(float dt);
    void writeTransform();

    Vector3 destination_{};
    bool pending_ = false;
    bool stopped_ = false;
    bool onMesh_ = false;
    bool warnedOff_ = false;
    bool warnedDestination_ = false;
    std::uint32_t poly_ = 0;
    std::uint64_t generation_ = 0;
    Vector3 position_{};
    Vector3 velocity_{};
    Vector3 written_{};
    bool hasWritten_ = false;
    std::vector<Vector3> corners_;
    std::size_t corner_ = 0;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
