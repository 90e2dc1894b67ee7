// Bodies and colliders in the world: the shared body rules, the Bullet records colliders and bodies
// live in, and their registration as they are enabled, changed and removed.
#include <algorithm>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
// Bullet's default sleep thresholds (0.8 m/s) would put a slowly walking creature to sleep.
constexpr float kSleepLinear = 0.05f;
// In radians per second, so a body turning slower than about 3 degrees a second may fall asleep.
constexpr float kSleepAngular = 0.05f;
// A body without a collider turns like a solid ball of this radius.
constexpr float kShapelessRadius = 0.5f;
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Body rules

void ApplyConstraints(btRigidBody& body, int mask) {
    btVector3 lin = LinearFactor(mask), ang = AngularFactor(mask);
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    // The factors scale only impulses and forces still to come. Speed the body already has along a
    // locked axis would carry on for ever without damping, so it is multiplied out here.
    body.setLinearVelocity(body.getLinearVelocity() * lin);
    body.setAngularVelocity(body.getAngularVelocity() * ang);
}

void ApplyMass(btRigidBody& body, float mass, bool kinematic, bool hasShape) {
    // Bullet takes mass 0 as infinite mass, so contacts and forces cannot move a kinematic body.
    if (kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // The caller has to say whether there is a shape, because Bullet's empty shape cannot work
        // out an inertia.
        if (hasShape) {
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        } else {
            // For a mass of 10 this is 0.4 * 10 * 0.5 * 0.5 = 1 about each axis.
            float i = 0.4f * mass * kShapelessRadius * kShapelessRadius;  // 2/5 m r^2
            inertia = btVector3(i, i, i);
        }
        body.setMassProps(mass, inertia);
    }
    // setMassProps stores the inertia in the body's own frame; the solver reads the world tensor,
    // which is derived here from that and the current rotation.
    body.updateInertiaTensor();
}

void ApplyGravity(btRigidBody& body, bool use, Vector3 gravity) {
    // Both settings are needed. The flag keeps the world from handing out its own gravity when the
    // body is added or the world's gravity changes, and setGravity replaces the value the body
    // already holds. Bullet multiplies that value by the mass, so the mass must be set first.
    int flags = body.getFlags();
    body.setFlags(use ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(use ? ToBt(gravity) : btVector3(0, 0, 0));
}

// ---------------------------------------------------------------------------------------------------
// Lookups

Rigidbody* PhysicsWorld::Impl::BodyOf(const Collider& c) { return c.record_ ? c.record_->body : nullptr; }

bool PhysicsWorld::Impl::ColliderMatches(const Collider& c, int mask, bool triggers) {
    if (c.isTrigger() && !triggers) return false;
    int layer = c.sceneObject().layer();
    // The range is checked before the shift because shifting by 32 or more, or by a negative
    // number, is undefined. Unsigned bits make layer 31 work like the others.
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

// A body's colliders can lie on different layers, so one match is enough to keep the record; which
// of its colliders were meant must still be asked of each. A record without colliders never
// matches.
bool PhysicsWorld::Impl::RecordMayMatch(const PhysicsRecord& r, int mask, bool triggers) const {
    for (Collider* c : r.children)
        if (ColliderMatches(*c, mask, triggers)) return true;
    return false;
}

// Walks from the collider's own object towards the root and takes the nearest body that qualifies.
// One that does not qualify is passed over, and the search goes on above it. With registeredOnly a
// body counts once AddBody has given it a world; otherwise it must be active and enabled.
Rigidbody* PhysicsWorld::Impl::ResolveBody(const Collider& c, bool registeredOnly) {
    for (const SceneObject* o = &c.sceneObject(); o; o = o->parent()) {
        if (auto* rb = o->GetComponent<Rigidbody>()) {
            if (registeredOnly ? rb->world_ != nullptr : rb->isActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Records

PhysicsRecord* PhysicsWorld::Impl::NewRecord(PhysicsRecord::Kind kind) {
    // Records are held by pointer, so their addresses stay good while the list grows. The slot is
    // the record's index in that list and lets DestroyRecord find it without a search.
    auto r = std::make_unique<PhysicsRecord>();
    r->kind = kind;
    r->slot = records.size();
    records.push_back(std::move(r));
    ++poseEpoch;
    return records.back().get();
}

void PhysicsWorld::Impl::DestroyRecord(PhysicsRecord* r) {
    ++poseEpoch;
    std::erase(world->awake, r);
    std::erase(world->fellAsleep, r);
    // The Bullet world holds a plain pointer to the object, so it must let go before the record
    // that owns the object is deleted.
    if (r->inWorld) {
        if (r->kind == PhysicsRecord::Kind::Body) world->removeRigidBody(r->rigid());
        else world->removeCollisionObject(r->object.get());
        r->inWorld = false;
    }
    // The last record fills the gap, so no others shift: removing slot 1 of 4 moves record 3 to
    // slot 1 and corrects its slot number. After the pop, r points to nothing.
    std::size_t slot = r->slot;
    std::size_t last = records.size() - 1;
    if (slot != last) {
        std::swap(records[slot], records[last]);
        records[slot]->slot = slot;
    }
    records.pop_back();
}

void PhysicsWorld::Impl::CleanPairs(PhysicsRecord& r) {
    // Frees the algorithms cached for this object's pairs, and their contact manifolds with them.
    // The pairs themselves stay, and get new algorithms when they are next tested.
    if (r.inWorld && r.object->getBroadphaseHandle())
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(r.object->getBroadphaseHandle(), &dispatcher);
}

// Takes the collider out of its record; does nothing if it has none. A body's record outlives its
// last collider, while a static or trigger record ends with its only one. The collider's shape
// must still exist here, since Bullet refers to it until this is done.
void PhysicsWorld::Impl::Detach(Collider& c) {
    PhysicsRecord* r = c.record_;
    if (!r) return;
    if (r->kind == PhysicsRecord::Kind::Body) {
        auto i = static_cast<std::size_t>(c.child_);
        std::size_t last = r->children.size() - 1;
        // The compound holds children in our order (RebuildBody adds them so); Bullet's removal
        // swaps the last child into the gap, and we mirror that.
        if (r->direct) {
            // The body's shape is this collider's, which goes away with it.
            r->rigid()->setCollisionShape(r->empty.get());
            r->direct = false;
        } else if (r->compound && static_cast<int>(i) < r->compound->getNumChildShapes()) {
            r->compound->removeChildShapeByIndex(static_cast<int>(i));
        }
        // With children 0 to 3, removing 1 moves child 3 to index 1. There can be fewer poses than
        // children, because a collider attached since the last build has none yet, hence the size
        // checks.
        if (i != last) {
            r->children[i] = r->children[last];
            r->children[i]->child_ = static_cast<int>(i);
            if (last < r->childPoses.size()) r->childPoses[i] = r->childPoses[last];
        }
        r->children.pop_back();
        if (r->childPoses.size() > r->children.size()) r->childPoses.resize(r->children.size());
        // Contact points carry child indices, which just changed.
        CleanPairs(*r);
        // Centre of mass and inertia still describe the old set of colliders until Flush rebuilds
        // the body.
        r->rebuild = true;
        pendingRebuild = true;
    } else {
        DestroyRecord(r);
    }
    c.record_ = nullptr;
    c.child_ = -1;
}

void PhysicsWorld::Impl::AddStandalone(Collider& c, PhysicsRecord::Kind kind, Rigidbody* body) {
    PhysicsRecord* r = NewRecord(kind);
    r->body = body;
    r->children = {&c};
    r->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = r->object.get();
    o->setUserPointer(r);
    o->setCollisionShape(c.shape_->shape.get());
    // A collider without a body is static. A trigger under a body is kinematic, so it may be
    // moved, and has no contact response, so it pushes nothing.
    int flags = 0;
    if (kind == PhysicsRecord::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    c.shapePose(r->position, r->rotation);
    o->setWorldTransform(ToBt(r->position, r->rotation));
    // Bullet pairs a new proxy at once: it is made with the layer bits the pair filter reads.
    r->layers = ~0u;
    UpdateLayers(*r, false);
    world->addCollisionObject(o, static_cast<int>(r->layers), static_cast<int>(r->meets));
    // A moving trigger stays awake; a static object sleeps so that sleeping bodies on it cost nothing.
    o->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r->inWorld = true;
    c.record_ = r;
    c.child_ = 0;
}

void PhysicsWorld::Impl::CreateBodyRecord(Rigidbody& rb) {
    PhysicsRecord* r = NewRecord(PhysicsRecord::Kind::Body);
    r->body = &rb;
    r->motion = std::make_unique<KinematicMotion>();
    r->empty = std::make_unique<btEmptyShape>();
    // Mass, inertia and shape are provisional: RebuildBody sets the real ones before the body
    // first enters the world.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, r->motion.get(), r->empty.get(), btVector3(1, 1, 1));
    r->object = std::make_unique<btRigidBody>(info);
    r->object->setUserPointer(r);
    r->rigid()->setLinearVelocity(ToBt(rb.pendingVelocity_));
    r->rigid()->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    // Given to this record only: a body re-enabled later starts at rest.
    rb.pendingVelocity_ = {};
    rb.pendingAngularVelocity_ = {};
    rb.record_ = r;
    r->rebuild = true;
    pendingRebuild = true;
}

void PhysicsWorld::Impl::Attach(Collider& c) {
    // Expects a collider without a record, which is why Flush detaches first. A trigger gets an
    // object of its own even under a body, a solid collider under a registered body becomes one of
    // its children, and any other solid collider becomes static.
    Rigidbody* rb = ResolveBody(c, true);
    bool moving = rb && !c.isTrigger();
    Vector3 scale = c.transform().lossyScale();
    c.shape_ = c.buildShape(scale, moving);
    c.builtScale_ = scale;
    // A collider that yields no shape stays registered but has no record, and is remembered as
    // shapeless until a later attach succeeds or it is removed.
    if (!c.shape_ || !c.shape_->shape) {
        c.shape_.reset();
        shapeless.insert(&c);
        return;
    }
    shapeless.erase(&c);
    if (c.isTrigger()) {
        AddStandalone(c, PhysicsRecord::Kind::Trigger, rb);
    } else if (rb) {
        if (!rb->record_) CreateBodyRecord(*rb);
        PhysicsRecord* r = rb->record_;
        r->children.push_back(&c);
        c.record_ = r;
        // The index is settled now, but the shape joins the compound only when the body is
        // rebuilt.
        c.child_ = static_cast<int>(r->children.size() - 1);
        r->rebuild = true;
        pendingRebuild = true;
    } else {
        AddStandalone(c, PhysicsRecord::Kind::Static, nullptr);
    }
}

void PhysicsWorld::Impl::BuildBodyShape(PhysicsRecord& r) {
    r.poseStamp = 0;
    Rigidbody& rb = *r.body;
    btRigidBody* body = r.rigid();
    SceneObject& obj = rb.sceneObject();
    // The first argument asks for the tree of child boxes, without which SmallCompoundPairs would
    // leave the pair to Bullet's own algorithm.
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(r.children.size()));
    r.childPoses.resize(r.children.size());
    Vector3 weighted{};
    float volume = 0;
    for (std::size_t i = 0; i < r.children.size(); ++i) {
        Collider* c = r.children[i];
        RelativePose(c->sceneObject(), c->shapeOffset(), obj, r.childPoses[i].first, r.childPoses[i].second);
        btVector3 mn, mx;
        c->shape_->shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = mx - mn;
        // Each collider weighs as much as its bounding box, with a floor so that a flat shape
        // still counts. Volumes 1 at x = 0 and 3 at x = 4 put the centre at x = 12 / 4 = 3.
        float v = std::max(1e-6f, static_cast<float>(e.x() * e.y() * e.z()));
        weighted += r.childPoses[i].first * v;
        volume += v;
    }
    // A single collider's position is taken as it is: multiplying and dividing by the volume could
    // round it, and the exact comparison for a direct shape below would then fail.
    rb.autoCenterOfMass_ = r.children.size() == 1 ? r.childPoses[0].first : (volume > 0 ? weighted / volume : Vector3{});
    r.centerOfMass = rb.explicitCenterOfMass_.value_or(rb.autoCenterOfMass_);
    // Bullet puts a body's origin at its centre of mass, so the children are placed relative to
    // that point and not to the object's origin.
    for (std::size_t i = 0; i < r.children.size(); ++i)
        compound->addChildShape(ToBt(r.childPoses[i].first - r.centerOfMass, r.childPoses[i].second),
                                r.children[i]->shape_->shape.get());
    // A body of one collider centred on its centre of mass needs no compound (cheaper contacts).
    r.direct = r.children.size() == 1 && r.childPoses[0].first - r.centerOfMass == Vector3{} &&
               r.childPoses[0].second == Quaternion::identity();
    if (r.children.empty()) body->setCollisionShape(r.empty.get());
    else if (r.direct) body->setCollisionShape(r.children[0]->shape_->shape.get());
    else body->setCollisionShape(compound.get());
    // The old compound is deleted by this assignment, so it has to come after the body was given
    // its new shape.
    r.compound = std::move(compound);
}

void PhysicsWorld::Impl::RebuildBody(PhysicsRecord& r) {
    r.poseStamp = 0;
    Rigidbody& rb = *r.body;
    btRigidBody* body = r.rigid();
    // Bullet takes the layer bits when a body is added, and removal drops the pairs and contacts
    // made with the old shape. The velocities are kept in the body and survive this.
    if (r.inWorld) {
        world->removeRigidBody(body);
        r.inWorld = false;
    }
    SceneObject& obj = rb.sceneObject();
    Vector3 bp = obj.transform().position();
    Quaternion bq = obj.transform().rotation();
    BuildBodyShape(r);
    ApplyMass(*body, rb.mass_, rb.isKinematic_, !r.children.empty());
    // Setting mass 0 makes Bullet mark the body static, so the flags are settled after ApplyMass
    // and a kinematic body is left with the kinematic flag alone.
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setDamping(0, 0);
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // The body's pose is that of its centre of mass: an unrotated object at (10, 0, 0) with its
    // centre at (0, 1, 0) gives (10, 1, 0). All copies of the pose are set alike, because Bullet
    // derives a kinematic body's velocity from the change between them and would take a stale one
    // for sudden motion.
    btTransform t = ToBt(bp + bq * r.centerOfMass, bq);
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    r.motion->pose = t;
    ApplyConstraints(*body, rb.constraints_);
    // Bullet pairs a new proxy at once: it is made with the layer bits the pair filter reads.
    r.layers = ~0u;
    UpdateLayers(r, false);
    r.dynamicBody = !rb.isKinematic_;
    world->addRigidBody(body, static_cast<int>(r.layers), static_cast<int>(r.meets));
    r.inWorld = true;
    // This follows addRigidBody, which gives a body the world's gravity unless its flag is already
    // set.
    ApplyGravity(*body, rb.useGravity_ && !rb.isKinematic_, owner.gravity());
    if (rb.isKinematic_) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (rb.wantsSleep_) {
        // The request is used up here, so a later rebuild wakes the body unless sleep is asked for
        // again.
        rb.wantsSleep_ = false;
        body->forceActivationState(ISLAND_SLEEPING);
    } else {
        body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
    rb.syncedPosition_ = bp;
    rb.syncedRotation_ = bq;
    r.rebuild = false;
}

void PhysicsWorld::Impl::WakePartners(const Collider& c) {
    // Finds partners through the recorded pairs, so it must run before those pairs are ended.
    // Without it, a sleeping body would stay hanging where its support was taken away. A partner
    // may already be gone, or belong to no body.
    for (auto& p : pairs) {
        if (p.key.a != c.id() && p.key.b != c.id()) continue;
        Collider* other = p.key.a == c.id() ? p.b.get() : p.a.get();
        if (other && other->record_ && other->record_->kind == PhysicsRecord::Kind::Body) {
            other->record_->object->activate(true);
            ++poseEpoch;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Impl::QueueCollider(Collider& c) {
    // The set keeps a collider from being queued twice, and the list keeps the order in which they
    // were first queued, which is the order Flush works in.
    if (dirtyColliderSet.insert(&c).second) dirtyColliders.push_back(&c);
}
void PhysicsWorld::Impl::QueueBody(Rigidbody& b) {
    if (dirtyBodySet.insert(&b).second) dirtyBodies.push_back(&b);
}
void PhysicsWorld::Impl::UnqueueCollider(Collider& c) {
    if (dirtyColliderSet.erase(&c)) std::erase(dirtyColliders, &c);
}
void PhysicsWorld::Impl::UnqueueBody(Rigidbody& b) {
    if (dirtyBodySet.erase(&b)) std::erase(dirtyBodies, &b);
}

void PhysicsWorld::countLayerChange(const Collider& c) {
    // From one count for every world, so that a version never repeats, not even in a new world.
    static std::uint64_t changes = 0;
    if (int layer = c.sceneObject().layer(); layer >= 0 && layer < 32) layerVersions_[layer] = ++changes;
}

std::vector<Collider*> PhysicsWorld::CollidersOnLayers(int layerMask) const {
    std::vector<Collider*> out;
    // Counts registered colliders, including those still waiting for Flush or without a shape.
    for (Collider* c : impl_->colliders)
        if (int layer = c->sceneObject().layer(); layer >= 0 && layer < 32 && (layerMask & (1 << layer))) out.push_back(c);
    return out;
}

std::uint64_t PhysicsWorld::CollidersOnLayersVersion(int layerMask) const {
    std::uint64_t v = 0;
    // The count only grows, so the highest version in the mask rises when any of its layers
    // changes. With layers 8 and 9 at versions 5 and 7 the answer is 7; a change on layer 8 then
    // lifts it to at least 8.
    for (int layer = 0; layer < 32; ++layer)
        if (layerMask & (1 << layer)) v = std::max(v, layerVersions_[layer]);
    return v;
}

void PhysicsWorld::AddCollider(Collider& c) {
    auto& m = *impl_;
    // Adding twice has no effect. Shape and record are made later, in Flush.
    if (!m.colliders.insert(&c).second) return;
    countLayerChange(c);
    c.world_ = this;
    m.QueueCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    auto& m = *impl_;
    if (!m.colliders.erase(&c)) return;
    countLayerChange(c);
    m.UnqueueCollider(c);
    m.shapeless.erase(&c);
    // The order matters: partners are found through pairs that EndPairs would end, and the
    // collider must leave its Bullet object before its shape is released.
    m.WakePartners(c);
    m.Detach(c);
    c.world_ = nullptr;
    c.shape_.reset();
    m.EndPairs(c, true);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    auto& m = *impl_;
    if (m.colliders.count(&c)) m.QueueCollider(c);
}

void PhysicsWorld::ColliderTriggerChanged(Collider& c) {
    auto& m = *impl_;
    if (!m.colliders.count(&c)) return;
    // Its touching pairs change kind: they end now and begin again as the new kind.
    m.EndPairs(c, true);
    m.QueueCollider(c);
}

void PhysicsWorld::ForgetCollider(Collider& c, bool quiet) {
    auto& m = *impl_;
    if (m.colliders.count(&c)) {
        // The quiet way does the same clean-up but does not wake the bodies that were touching the
        // collider.
        if (quiet) {
            m.colliders.erase(&c);
            countLayerChange(c);
            m.shapeless.erase(&c);
            m.UnqueueCollider(c);
            m.Detach(c);
            c.world_ = nullptr;
            c.shape_.reset();
        } else {
            RemoveCollider(c);
        }
    }
    // Done for unregistered colliders too, since a disabled collider may still be named in an
    // ignored pair.
    m.ForgetIgnores(c);
    // A collider deleted without its disable callback (a safety net) leaves no pair behind.
    m.EndPairs(c, false);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    auto& m = *impl_;
    if (!m.bodies.insert(&rb).second) return;
    rb.world_ = this;
    rb.syncedPosition_ = rb.transform().position();
    rb.syncedRotation_ = rb.transform().rotation();
    m.QueueBody(rb);
    // Colliders at and below the body may change owner.
    for (Collider* c : rb.sceneObject().GetComponentsInChildren<Collider>())
        if (m.colliders.count(c)) m.QueueCollider(*c);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    auto& m = *impl_;
    if (!m.bodies.erase(&rb)) return;
    m.UnqueueBody(rb);
    if (PhysicsRecord* r = rb.record_) {
        // All partners are woken before any child loses its record, as waking goes through the
        // records.
        for (Collider* c : r->children) m.WakePartners(*c);
        for (Collider* c : r->children) {
            c->record_ = nullptr;
            c->child_ = -1;
            // Flush will attach the collider anew. This body has no world by then, so ResolveBody
            // passes it over and finds a body further up, or none, which makes a solid collider
            // static.
            m.QueueCollider(*c);
        }
        r->children.clear();
        m.DestroyRecord(r);
    }
    // Triggers are not among the body's children but their records point to it, so those pointers
    // are cleared here.
    for (auto& rec : m.records)
        if (rec->kind == PhysicsRecord::Kind::Trigger && rec->body == &rb) {
            rec->body = nullptr;
            m.QueueCollider(*rec->children.front());
        }
    rb.record_ = nullptr;
    rb.world_ = nullptr;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    auto& m = *impl_;
    if (!m.bodies.count(&rb)) return;
    m.QueueBody(rb);
    // Kinematic and dynamic bodies pair differently with static colliders and triggers.
    for (Collider* c : rb.sceneObject().GetComponentsInChildren<Collider>())
        if (m.colliders.count(c) && c->isTrigger()) m.QueueCollider(*c);
}

void PhysicsWorld::BodyWoken() { ++impl_->poseEpoch; }

void PhysicsWorld::Flush() {
    auto& m = *impl_;
    if (!m.FlushPending()) return;
    ++m.poseEpoch;
    // The queues are emptied before the work starts, so anything queued meanwhile waits for the
    // next flush.
    auto bodies = std::move(m.dirtyBodies);
    m.dirtyBodies.clear();
    m.dirtyBodySet.clear();
    // Bodies come before colliders, so that their records exist when colliders attach to them.
    // Rebuilding comes last, so a body that gained five colliders is rebuilt once and not five
    // times.
    for (Rigidbody* rb : bodies) {
        if (!rb->record_) m.CreateBodyRecord(*rb);
        rb->record_->rebuild = true;
        m.pendingRebuild = true;
    }
    auto colliders = std::move(m.dirtyColliders);
    m.dirtyColliders.clear();
    m.dirtyColliderSet.clear();
    for (Collider* c : colliders) {
        m.Detach(*c);
        m.Attach(*c);
    }
    if (m.pendingRebuild)
        for (auto& r : m.records)
            if (r->kind == PhysicsRecord::Kind::Body && r->rebuild) m.RebuildBody(*r);
    m.pendingRebuild = false;
}

}  // namespace engine
