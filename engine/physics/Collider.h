#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct PhysicsRecord;
struct PhysicsShape;
struct ReceiverCache;

// A shape on a scene object that takes part in physics. A collider whose object (or an ancestor) has
// an enabled Rigidbody moves with that body; any other collider is static and placed by its object's
// transform. A trigger reports overlaps instead of colliding. It is in the world while it is enabled on
// an active object; shape changes apply before the next physics step or query.
class Collider : public Behaviour {
public:
    using EngineComponent = Collider;  // an engine component, not a game script
    static constexpr ComponentKind kComponentKind = ComponentKind::Collider;
    using ComponentKindOwner = Collider;
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // Returns the world-space box around the collider at its object's current placement.
    virtual Bounds bounds() const = 0;
    // Returns the rigid body the collider moves with, or nullptr when it is static.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Marks the shape for rebuilding before the next physics step or query.
    void shapeChanged();
    // Builds the Bullet shape at the given world scale; `moving` is true when it becomes part of a
    // rigid body. Returns nullptr (logged) when the collider has no usable shape.
    virtual std::unique_ptr<PhysicsShape> buildShape(Vector3 scale, bool moving) const = 0;
    // Returns the world placement of the shape's origin (by default the object's transform moved by
    // the scaled shape offset).
    virtual void shapePose(Vector3& position, Quaternion& rotation) const;
    // Returns the shape's origin in the object's local space.
    virtual Vector3 shapeOffset() const { return {}; }
    // Returns true when the shape's source data changed since it was built.
    virtual bool shapeOutdated() const { return false; }

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;  // set while registered
    PhysicsRecord* record_ = nullptr;
    int child_ = -1;  // index in the body's compound
    std::unique_ptr<PhysicsShape> shape_;
    Vector3 builtScale_{};
    std::unique_ptr<ReceiverCache> receivers_;  // made at its first contact
    // The colliders it passes through (Physics::IgnoreCollision); each pair is in both lists.
    std::vector<Collider*> ignoredWith_;
};

// An oriented box: centre and size in the object's local space.
class BoxCollider : public Collider {
public:
    using EngineComponent = BoxCollider;  // an engine component, not a game script
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    Vector3 size() const { return size_; }
    void setSize(Vector3 s);
    Bounds bounds() const override;

protected:
    std::unique_ptr<PhysicsShape> buildShape(Vector3 scale, bool moving) const override;
    Vector3 shapeOffset() const override { return center_; }

private:
    Vector3 center_{};
    Vector3 size_{1, 1, 1};
};

// A sphere; its radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    using EngineComponent = SphereCollider;  // an engine component, not a game script
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    float radius() const { return radius_; }
    void setRadius(float r);
    Bounds bounds() const override;

protected:
    std::unique_ptr<PhysicsShape> buildShape(Vector3 scale, bool moving) const override;
    Vector3 shapeOffset() const override { return center_; }

private:
    Vector3 center_{};
    float radius_ = 0.5f;
};

// A capsule along one local axis (direction 0 = x, 1 = y, 2 = z); height is the full length, caps
// included, and never less than the diameter.
class CapsuleCollider : public Collider {
public:
    using EngineComponent = CapsuleCollider;  // an engine component, not a game script
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    // Directions outside 0..2 are logged and ignored.
    void setDirection(int axis);
    Bounds bounds() const override;

protected:
    std::unique_ptr<PhysicsShape> buildShape(Vector3 scale, bool moving) const override;
    Vector3 shapeOffset() const override { return center_; }

private:
    Vector3 center_{};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh in the object's local space. On a rigid body (or when `convex` is set) it acts as the
// convex hull of its vertices.
class MeshCollider : public Collider {
public:
    using EngineComponent = MeshCollider;  // an engine component, not a game script
    // Sets the triangles: three vertex indices each. False (logged, mesh unchanged) when the index
    // count is not a multiple of three or an index is out of range.
    bool SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void setConvex(bool convex);
    Bounds bounds() const override;

protected:
    std::unique_ptr<PhysicsShape> buildShape(Vector3 scale, bool moving) const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    bool convex_ = false;
};

}  // namespace engine
