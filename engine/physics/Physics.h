#pragma once
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Geometry.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports triggers: as Physics::queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// What a cast hit.
struct RaycastHit {
    Vector3 point;
    // The surface normal at the point, facing the caster.
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    // Returns the hit rigid body's transform, else the collider's; nullptr when both are gone.
    Transform* transform() const;
};

// Queries on the current runtime's physics world. Queries see colliders as they were placed at the
// last physics step (or Physics::SyncTransforms); colliders added or changed since are included.
// A cast that starts inside a collider does not report that collider.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    // Every layer but "Ignore Raycast": the default of casts.
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // World gravity, (0, -9.81, 0) by default.
    static Vector3 gravity();
    static void setGravity(Vector3 g);
    // Whether queries with UseGlobal report triggers (default true).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);

    // Returns the nearest hit along the ray within maxDistance, on the layers of layerMask.
    static std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                             int layerMask = DefaultRaycastLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Infinity,
                                             int layerMask = DefaultRaycastLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Returns every collider the ray hits (the nearest hit of each), nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Returns the first hit of a sphere swept along the ray; distance is how far the sphere's centre
    // travelled.
    static std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Returns the nearest hit on the segment from start to end.
    static std::optional<RaycastHit> Linecast(Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Returns the colliders touching or inside the sphere, each once.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Makes two colliders pass through each other (no contacts, no trigger events) or collide again.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    // Places every static, kinematic and trigger collider at its transform now, for queries in this
    // frame after objects were moved.
    static void SyncTransforms();
};

}  // namespace engine
