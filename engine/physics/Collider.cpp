/*
 * Gives each collider two views of its settings: a world-space box worked out on demand from the
 * transform, and a Bullet shape built at a given world scale. Setters store the value first and
 * then call shapeChanged, which reaches the world only while world_ is set, that is, between
 * registration and removal. buildShape bakes the scale into the shape, while shapePose and
 * shapeOffset supply the placement, so a centre never enters the built shape. The enable, disable
 * and destroy callbacks tie registration to the component's life.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// The world box around a box given in an object's local space.
Bounds WorldBoundsOfLocalBox(const Transform& t, Vector3 center, Vector3 half) {
    // Starts as a zero-size box at the transformed centre, a point that lies inside the result, so
    // nothing foreign widens it.
    Bounds b{t.TransformPoint(center), {}};
    // The bits of i pick the sign on each axis: i = 5 (binary 101) gives +x, -y, +z. All eight
    // corners are needed because under rotation any of them can be the outermost.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                       center.z + ((i & 4) ? half.z : -half.z)};
        b.Encapsulate(t.TransformPoint(corner));
    }
    return b;
}

// Takes ownership of the raw pointer; callers pass a freshly made shape and must not delete it.
std::unique_ptr<PhysicsShape> Wrap(btCollisionShape* shape) {
    auto s = std::make_unique<PhysicsShape>();
    s->shape.reset(shape);
    return s;
}
}  // namespace

Collider::Collider() = default;

// The quiet flag makes ForgetCollider undo the registration itself instead of through
// RemoveCollider, so touching bodies are not woken.
Collider::~Collider() {
    // Deleted without its disable callback (a dormant copy never is registered; this is a safety net).
    if (world_) world_->ForgetCollider(*this, true);
    // Partners never keep a pointer to a collider that is gone, whatever became of the world.
    for (Collider* other : ignoredWith_) std::erase(other->ignoredWith_, this);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

// Looks the world up through the runtime, not through world_, which is already null after a
// disable: the ignored pairs still have to be dropped then. With no runtime or no physics service
// there is nothing to do.
void Collider::OnDestroy() {
    if (auto* rt = Runtime::TryCurrent())
        if (auto* world = rt->FindService<PhysicsWorld>()) world->ForgetCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
    // Setting the same value must stay without effect, since a change ends the touching pairs and
    // queues the collider.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (world_) world_->ColliderTriggerChanged(*this);
}

// With a record, the answer is the body the collider was last attached to. Otherwise the parents
// are searched for an enabled body, whether or not that body is registered yet.
Rigidbody* Collider::attachedRigidbody() const {
    if (world_ && record_) return PhysicsWorld::Impl::BodyOf(*this);
    return PhysicsWorld::Impl::ResolveBody(*this, false);
}

void Collider::shapeChanged() {
    if (world_) world_->ColliderChanged(*this);
}

// The offset goes through the full transform, scale included, but the pose itself carries no scale
// because the shape already has it.
void Collider::shapePose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    position = t.TransformPoint(shapeOffset());
    rotation = t.rotation();
}

// ---------------------------------------------------------------------------------------------------

void BoxCollider::setCenter(Vector3 c) {
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vector3 s) {
    size_ = s;
    shapeChanged();
}

Bounds BoxCollider::bounds() const { return WorldBoundsOfLocalBox(transform(), center_, Abs(size_) * 0.5f); }

std::unique_ptr<PhysicsShape> BoxCollider::buildShape(Vector3 scale, bool) const {
    // Negative sizes or scales count by magnitude, and a flat box keeps some thickness: size (2,
    // 0, 2) at scale 1 gives half extents (1, 0.0001, 1) and then a margin of 0.00005.
    Vector3 half = Abs(Vector3::Scale(size_, scale)) * 0.5f;
    half = {std::max(half.x, 1e-4f), std::max(half.y, 1e-4f), std::max(half.z, 1e-4f)};
    auto* box = new btBoxShape(ToBt(half));
    // Bullet keeps its margin inside the box; thin boxes need a thinner margin.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return Wrap(box);
}

void SphereCollider::setCenter(Vector3 c) {
    center_ = c;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

Bounds SphereCollider::bounds() const {
    // A radius of 0.5 under scale (1, 3, 2) becomes 1.5. Rotation does not matter for a sphere, so
    // the box needs no corners.
    float r = std::fabs(radius_) * MaxAbs(transform().lossyScale());
    return {transform().TransformPoint(center_), {r, r, r}};
}

std::unique_ptr<PhysicsShape> SphereCollider::buildShape(Vector3 scale, bool) const {
    return Wrap(new btSphereShape(std::max(1e-4f, std::fabs(radius_) * MaxAbs(scale))));
}

void CapsuleCollider::setCenter(Vector3 c) {
    center_ = c;
    shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Other values must not get through: ScaledCapsule would treat them as z, while buildShape
    // would treat them as y.
    if (axis < 0 || axis > 2) {
        Log::Error("Capsule direction " + std::to_string(axis) + " on '" + sceneObject().name() + "' is not 0, 1 or 2");
        return;
    }
    direction_ = axis;
    shapeChanged();
}

namespace {
// Radius and full height of a capsule under a scale.
void ScaledCapsule(Vector3 scale, int axis, float radius, float height, float& r, float& h) {
    // The axis scale stretches the height and the larger of the other two stretches the radius. On
    // y with scale (2, 3, 1), radius 0.5 and height 2 become r = 1 and h = 6. With scale (4, 1, 1)
    // r is 2 and h is raised from 2 to 4, which leaves a plain sphere.
    Vector3 s = Abs(scale);
    float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
    float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    r = std::max(1e-4f, std::fabs(radius) * across);
    h = std::max(2 * r, std::fabs(height) * along);
}
}  // namespace

Bounds CapsuleCollider::bounds() const {
    Vector3 scale = transform().lossyScale();
    float r, h;
    ScaledCapsule(scale, direction_, radius_, height_, r, h);
    Vector3 axis = direction_ == 0 ? Vector3::right() : (direction_ == 1 ? Vector3::up() : Vector3::forward());
    Vector3 c = transform().TransformPoint(center_);
    // Reaches from the centre to the middle of one end cap; r and h are scaled already, so only
    // the rotation is applied. The result is the box around both cap spheres.
    Vector3 tip = transform().rotation() * axis * (h * 0.5f - r);
    Bounds b{c + tip, {r, r, r}};
    b.Encapsulate(c - tip + Vector3{r, r, r});
    b.Encapsulate(c - tip - Vector3{r, r, r});
    b.Encapsulate(c + tip + Vector3{r, r, r});
    b.Encapsulate(c + tip - Vector3{r, r, r});
    return b;
}

std::unique_ptr<PhysicsShape> CapsuleCollider::buildShape(Vector3 scale, bool) const {
    float r, h;
    ScaledCapsule(scale, direction_, radius_, height_, r, h);
    // Bullet's capsule height runs between the cap centres, without the caps: h = 6 and r = 1 give
    // 4. ScaledCapsule keeps h at 2r or more, so this is not negative.
    float cylinder = h - 2 * r;
    if (direction_ == 0) return Wrap(new btCapsuleShapeX(r, cylinder));
    if (direction_ == 2) return Wrap(new btCapsuleShapeZ(r, cylinder));
    return Wrap(new btCapsuleShape(r, cylinder));
}

bool MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh collider on '" + sceneObject().name() + "': " + std::to_string(indices.size()) +
                   " indices are not whole triangles");
        return false;
    }
    // All checks come before the members are touched. An empty index list passes them, and
    // buildShape then returns no shape.
    for (int i : indices)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
            Log::Error("Mesh collider on '" + sceneObject().name() + "': index " + std::to_string(i) +
                       " is outside the " + std::to_string(vertices.size()) + " vertices");
            return false;
        }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
    return true;
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

Bounds MeshCollider::bounds() const {
    if (vertices_.empty()) return {transform().position(), {}};
    Bounds local{vertices_.front(), {}};
    for (auto& v : vertices_) local.Encapsulate(v);
    // The transformed local box encloses the mesh but can be larger than a tight fit when the
    // object is rotated.
    return WorldBoundsOfLocalBox(transform(), local.center, local.extents);
}

std::unique_ptr<PhysicsShape> MeshCollider::buildShape(Vector3 scale, bool moving) const {
    if (indices_.empty()) {
        Log::Error("Mesh collider on '" + sceneObject().name() + "' has no triangles");
        return nullptr;
    }
    auto s = std::make_unique<PhysicsShape>();
    if (convex_ || moving) {
        // Bullet cannot simulate a concave mesh on a moving body; it moves as its hull.
        auto* hull = new btConvexHullShape();
        // Passing false puts off the box update, which would otherwise run for each added point;
        // recalcLocalAabb does it once at the end.
        for (auto& v : vertices_) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        s->shape.reset(hull);
        return s;
    }
    // Bullet's triangle array keeps pointers to the vertex and index data, not copies. Both
    // therefore live in the PhysicsShape beside the shape, are filled before the pointers are
    // taken and must not be resized later. Having its own copy also keeps the built shape valid
    // when SetTriangles replaces the collider's lists.
    s->vertices.reserve(vertices_.size() * 3);
    for (auto& v : vertices_) {
        Vector3 w = Vector3::Scale(v, scale);
        s->vertices.insert(s->vertices.end(), {w.x, w.y, w.z});
    }
    s->indices = indices_;
    s->mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(s->indices.size() / 3), s->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices_.size()), s->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    s->shape = std::make_unique<btBvhTriangleMeshShape>(s->mesh.get(), true);
    return s;
}

// ---------------------------------------------------------------------------------------------------

Transform* Collision::transform() const {
    if (auto* rb = rigidbody.get()) return &rb->transform();
    if (auto* c = collider.get()) return &c->transform();
    return nullptr;
}

ContactPoint Collision::GetContact(int i) const {
    // This also covers an exit, whose contact list is empty: GetContact(0) then gives a default
    // point.
    if (i < 0 || i >= contactCount()) return {};
    return contacts[static_cast<std::size_t>(i)];
}

}  // namespace engine
