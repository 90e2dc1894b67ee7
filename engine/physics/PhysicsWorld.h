#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;
class Runtime;

// The physics simulation of one runtime, over Bullet: a runtime service made on first use
// (Runtime::Current().Service<PhysicsWorld>()) that steps once per fixed step. Each step: pending
// collider and body changes are applied, static, kinematic and trigger poses (and teleported dynamic
// bodies) are read from their transforms, Bullet steps, dynamic poses are written to the transforms,
// then trigger and contact callbacks go out. Main thread only.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Returns the current runtime's world, making it when missing.
    static PhysicsWorld& Get();

    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 g);
    bool queriesHitTriggers = true;

    // Runs one step of dt seconds (the runtime calls this from its fixed step).
    void Step(float dt);
    // Applies collider and body additions, removals and shape changes made since the last step.
    void Flush();
    // Reads static, kinematic and trigger poses, and teleports of dynamic bodies, from the transforms.
    void SyncTransforms();

    // Queries (see Physics).
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                      QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers);
    std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                         int layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask,
                                         QueryTriggerInteraction triggers);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    // Number of Bullet collision objects (static colliders, triggers and bodies) in the world.
    int objectCount() const;
    // The colliders in the world (enabled, on active objects) whose object is on a layer of the mask.
    std::vector<Collider*> CollidersOnLayers(int layerMask) const;
    // Changes whenever a collider on a layer of the mask enters or leaves the world (by its layer at
    // that moment), so a cache of CollidersOnLayers can tell when to ask again.
    std::uint64_t CollidersOnLayersVersion(int layerMask) const;

    // Called by colliders and bodies as they are enabled, disabled, changed and destroyed.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void ColliderTriggerChanged(Collider& c);
    // Drops everything the world keeps about a collider that is going away; `quiet` sends no exits.
    void ForgetCollider(Collider& c, bool quiet = false);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);
    // A body was woken, pushed or told to move: the next step looks at every body.
    void BodyWoken();

    struct Impl;

private:
    void countLayerChange(const Collider& c);
    Runtime* runtime_ = nullptr;
    int hook_ = 0;
    std::uint64_t layerVersions_[32] = {};
    Vector3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
