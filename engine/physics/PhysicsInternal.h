#pragma once
// Bullet-side state of the physics world; included only by engine/physics sources.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CompoundPairs.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

// A built Bullet shape and the data it points into.
struct PhysicsShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
    std::uint64_t sourceVersion = 0;  // terrain heights version the shape was built from
};

// Hands Bullet the pose we want for a kinematic body; Bullet derives the body's velocity from it.
ATTRIBUTE_ALIGNED16(struct) KinematicMotion : public btMotionState {
    BT_DECLARE_ALIGNED_ALLOCATOR();
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform&) override {}
};

// One Bullet collision object: a static collider, a trigger (static or moving with a body), or a rigid
// body with its colliders as the children of one compound shape.
struct PhysicsRecord {
    enum class Kind { Static, Trigger, Body };
    Kind kind = Kind::Static;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Body
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<KinematicMotion> motion;
    std::vector<Collider*> children;  // Body: in compound child order; otherwise the one collider
    // Body: the body; Trigger: the body it moves with, or nullptr.
    Rigidbody* body = nullptr;
    bool inWorld = false;
    bool rebuild = false;
    // Body: its one collider's shape is the body's shape (no compound around it).
    bool direct = false;
    std::size_t slot = 0;  // index in Impl::records
    // Static and trigger: the pose last given to Bullet. Body: each child's pose in the body frame.
    Vector3 position;
    Quaternion rotation;
    std::vector<std::pair<Vector3, Quaternion>> childPoses;
    Vector3 centerOfMass;  // in the body frame
    Vector3 velocityBeforeStep;  // what a contact's relative velocity is made of
    bool appliedMove = false;  // a kinematic move was applied in this step
    // The layers of the colliders and the layers those meet (LayerCollisionMatrix), as bits; also
    // the broadphase proxy's filter group and mask, which the pair filter tests first.
    unsigned layers = 0, meets = 0;
    bool dynamicBody = false;  // Body: simulated, not kinematic
    // The largest transform change stamp over the record's objects and their parents when its pose
    // was last read (0: not read since it was built). Unchanged, nothing of the pose can differ, and
    // the step passes the record by: a body that sleeps costs no pose reads.
    std::uint64_t poseStamp = 0;
    bool listedAwake = false;  // in EngineDynamicsWorld::awake

    btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
    // The collider a compound child index (or a contact or query index) stands for.
    Collider* colliderAt(int index) const {
        if (children.empty()) return nullptr;
        if (kind != Kind::Body) return children.front();
        if (index >= 0 && static_cast<std::size_t>(index) < children.size()) return children[static_cast<std::size_t>(index)];
        return children.size() == 1 ? children.front() : nullptr;
    }
};

inline PhysicsRecord* RecordOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsRecord*>(o->getUserPointer()) : nullptr;
}

// Two colliders by id, smaller first.
struct PairKey {
    std::uint64_t a = 0, b = 0;
    static PairKey Of(const Collider& x, const Collider& y) {
        return x.id() < y.id() ? PairKey{x.id(), y.id()} : PairKey{y.id(), x.id()};
    }
    friend bool operator==(const PairKey&, const PairKey&) = default;
};
struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const { return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};

// Two colliders in touch (or a trigger overlap), tracked from step to step for enter/stay/exit.
struct TouchingPair {
    PairKey key;
    Ref<Collider> a, b;  // a has the smaller id
    bool trigger = false;
    bool fresh = true;  // no enter sent yet
    bool resting = false;  // both sides rest (a sleeping body, a static collider): nothing changes
    bool heard = false;  // a behaviour on either side hears the pair's events
    long long seenStep = -1;
    struct Point {
        Vector3 point;
        Vector3 normal;  // from b toward a
        float separation;
    };
    std::vector<Point> points;
};

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    PhysicsWorld::Impl& impl_;
};

// The constraint mask's rules (bits of RigidbodyConstraints), shared by the world and Rigidbody: the
// factors Bullet scales velocities by (0 on a frozen axis), and the mask applied to a body, which also
// clears the velocity along and about the frozen axes.
inline btVector3 LinearFactor(int mask) {
    using C = RigidbodyConstraints;
    return {(mask & C::FreezePositionX) ? 0.0f : 1.0f, (mask & C::FreezePositionY) ? 0.0f : 1.0f,
            (mask & C::FreezePositionZ) ? 0.0f : 1.0f};
}
inline btVector3 AngularFactor(int mask) {
    using C = RigidbodyConstraints;
    return {(mask & C::FreezeRotationX) ? 0.0f : 1.0f, (mask & C::FreezeRotationY) ? 0.0f : 1.0f,
            (mask & C::FreezeRotationZ) ? 0.0f : 1.0f};
}
void ApplyConstraints(btRigidBody& body, int mask);
// The mass rule: a kinematic body has none; a dynamic one gets the inertia of its shape, or, with no
// collider, that of a ball of half a unit, so that it still turns sensibly.
void ApplyMass(btRigidBody& body, float mass, bool kinematic, bool hasShape);
// World gravity on a dynamic body that uses it; none otherwise.
void ApplyGravity(btRigidBody& body, bool use, Vector3 gravity);

// The pose of a collider's shape origin in the frame of the body object `body` (position and rotation,
// without its scale), from the local transforms in between (PhysicsPoses.cpp).
void RelativePose(const SceneObject& colliderObject, Vector3 offset, const SceneObject& body, Vector3& p, Quaternion& q);

// The behaviours that hear about one collider's contacts (those on its object and, when the body's
// object is an ancestor, those on the body's object), kept from step to step while the components of
// those objects stay the same.
struct ReceiverCache {
    std::vector<Ref<Component>> seen;  // the components of the objects, in order, when made
    const SceneObject* bodyObject = nullptr;
    std::vector<Ref<Behaviour>> receivers;
    unsigned hears = 0;  // Behaviour::PhysicsCallbacks of any receiver
    long long checkedStep = -1;
};

// Bullet's world, which also lists the bodies awake after each step (Bullet's own wake-ups included),
// so that the engine's passes before and after a step need not look at the sleeping ones.
class EngineDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::vector<PhysicsRecord*> awake;  // body records active, or not dynamic, after the last step
    std::vector<PhysicsRecord*> fellAsleep;  // listed awake before the last step, not after it

protected:
    void updateActivationState(btScalar timeStep) override;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();
    // Bullet's collision setup, with room in its algorithm pool for our own algorithms.
    static btDefaultCollisionConstructionInfo CollisionSetup() {
        btDefaultCollisionConstructionInfo info;
        info.m_customCollisionAlgorithmMaxElementSize = SmallCompoundPairs::AlgorithmSize();
        return info;
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config{CollisionSetup()};
    // Two bodies of a few colliders each (creatures) meet through our compound pair algorithm.
    SmallCompoundPairs compoundPairs{config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE)};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<EngineDynamicsWorld> world;
    PairFilter filter{*this};

    std::unordered_set<Collider*> colliders;  // enabled on active objects
    std::unordered_set<Rigidbody*> bodies;
    std::vector<Collider*> dirtyColliders;
    std::unordered_set<Collider*> dirtyColliderSet;
    std::vector<Rigidbody*> dirtyBodies;
    std::unordered_set<Rigidbody*> dirtyBodySet;
    std::vector<std::unique_ptr<PhysicsRecord>> records;
    // Registered colliders without a usable shape, waiting for their data (a terrain's heights).
    std::unordered_set<Collider*> shapeless;

    std::vector<TouchingPair> pairs;
    std::unordered_map<PairKey, std::size_t, PairKeyHash> pairIndex;
    std::size_t ignoredPairs = 0;  // pairs in the colliders' ignore lists
    long long stepCount = 0;
    unsigned layerMatrixVersion = 0;  // of the layer collision matrix the pairs were filtered with
    bool pendingRebuild = false;
    // Anything besides a transform change that the pose pass must see (records made or removed, a
    // rebuild, a move asked for, a body woken by a script) moves this count.
    std::uint64_t poseEpoch = 0;
    // After a pose pass that found no kinematic body and no move: the transform stamp and epoch then,
    // and the static records whose shape may go out of date. While both stay, a pass has nothing to
    // read and is skipped, and the bodies are looked at through the awake list only.
    bool quiet = false;
    bool lastPassQuiet = false;
    std::uint64_t quietStamp = 0, quietEpoch = 0;
    std::vector<PhysicsRecord*> quietStandalone;
    // A body was awake before the step (always so after a full pose pass).
    bool awakeBefore = true;
    // After the last events: every pair rests on both sides, is known and heard by nobody, and no
    // exit went out. With nothing awake around a quiet step, the contacts cannot have changed.
    bool pairsAtRest = false;

    // Registrations or rebuilds wait for Flush.
    bool FlushPending() const { return !dirtyColliders.empty() || !dirtyBodies.empty() || pendingRebuild; }

    // Pair filter (PhysicsWorld.cpp).
    bool ShouldCollide(const PhysicsRecord& r0, const PhysicsRecord& r1) const;
    bool AllIgnored(const PhysicsRecord& r0, const PhysicsRecord& r1) const;
    // The shorter of the two ignore lists is searched (a creature ignores the terrain, which
    // ignores every creature).
    bool IsIgnored(const Collider& a, const Collider& b) const {
        if (ignoredPairs == 0) return false;
        const Collider& shorter = a.ignoredWith_.size() <= b.ignoredWith_.size() ? a : b;
        const Collider* other = &shorter == &a ? &b : &a;
        for (const Collider* c : shorter.ignoredWith_)
            if (c == other) return true;
        return false;
    }
    // Adds or removes a pair from both ignore lists; false when nothing changed.
    bool SetIgnored(Collider& a, Collider& b, bool ignore);
    // Takes a collider out of every ignore list.
    void ForgetIgnores(Collider& c);
    // Refilters every pair when the layer collision matrix changed since the last step.
    void FollowLayerMatrix();
    // Takes up the layers of a record's colliders; with `refilter`, pairs are filtered anew when they
    // changed.
    void UpdateLayers(PhysicsRecord& r, bool refilter);

    // Records and registration (PhysicsBodies.cpp).
    PhysicsRecord* NewRecord(PhysicsRecord::Kind kind);
    void DestroyRecord(PhysicsRecord* r);
    void CleanPairs(PhysicsRecord& r);
    // Takes a collider out of its Bullet object at once, so nothing refers to its shape afterwards.
    void Detach(Collider& c);
    void Attach(Collider& c);
    void AddStandalone(Collider& c, PhysicsRecord::Kind kind, Rigidbody* body);
    void CreateBodyRecord(Rigidbody& rb);
    void RebuildBody(PhysicsRecord& r);
    // Gives a body the shape of its colliders (one collider's own shape when it sits on the centre of
    // mass, else a compound) and its centre of mass.
    void BuildBodyShape(PhysicsRecord& r);
    void WakePartners(const Collider& c);
    void QueueCollider(Collider& c);
    void QueueBody(Rigidbody& b);
    void UnqueueCollider(Collider& c);
    void UnqueueBody(Rigidbody& b);
    // Whether a query with this mask and trigger choice can hit anything of the record.
    bool RecordMayMatch(const PhysicsRecord& r, int mask, bool triggers) const;
    static bool ColliderMatches(const Collider& c, int mask, bool triggers);
    // The rigid body a collider moves with: the first enabled one on its object or up the parents
    // (registered with the world, or merely active and enabled).
    static Rigidbody* ResolveBody(const Collider& c, bool registeredOnly);
    // The body of the Bullet object a collider is in (nullptr for a static one or one not in the world).
    static Rigidbody* BodyOf(const Collider& c);
    static PhysicsRecord* RecordOf(const Collider& c) { return c.record_; }

    // Poses (PhysicsPoses.cpp).
    static std::uint64_t PoseStampOf(const PhysicsRecord& r);
    void SyncPoses(bool stepping);
    void SyncStandalone(PhysicsRecord& r);
    // Follows a body's colliders that moved on it; true when one did.
    bool SyncChildren(PhysicsRecord& r);
    // Reads a body's pose from its transform (a teleport) or from MovePosition/MoveRotation.
    void SyncBody(PhysicsRecord& r, bool stepping);
    bool PosesUnchanged() const;
    void WriteBack();
    void PrepareBody(PhysicsRecord& r, float dt);
    void PrepareBodies(float dt);

    // Contacts and their callbacks (PhysicsContacts.cpp).
    void EndPairs(const Collider& c, bool notify, const Collider* onlyWith = nullptr);
    void ProcessContacts();
    // Marks the pairs Bullet's manifolds show touching in this step, with their points.
    void GatherContacts(long long step);
    // The tracked pair of two touching colliders, made when new; nullptr when their layers do not
    // meet or the pair is ignored.
    TouchingPair* PairFor(Collider& c0, Collider& c1, bool trigger);
    // Ends the pairs no longer touching, then sends the exits, enters and stays that someone hears.
    void SendEvents(long long step);
    // The receivers of a collider, checked against its objects' components (once per `step` when
    // given).
    static ReceiverCache& ReceiversOf(Collider& c, long long step = -1);
};

}  // namespace engine
