#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// Contact points further apart than this do not count as touching (the usual 1 cm contact offset).
constexpr float kContactOffset = 0.01f;
// Bullet's default sleep thresholds (0.8 m/s) would put a slowly walking creature to sleep.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;

// The pose of a collider's shape origin in the frame of the body object `body` (position and rotation,
// without its scale), from the local transforms in between. Using the chain instead of world poses
// keeps the result exact from step to step, so an unmoved child never looks moved.
void RelativePose(const SceneObject& colliderObject, Vector3 offset, const SceneObject& body, Vector3& p,
                  Quaternion& q) {
    p = offset;
    q = Quaternion::identity();
    for (const SceneObject* o = &colliderObject; o && o != &body; o = o->parent()) {
        const Transform& t = o->transform();
        p = t.localPosition() + t.localRotation() * Vector3::Scale(t.localScale(), p);
        q = t.localRotation() * q;
    }
    p = Vector3::Scale(body.transform().lossyScale(), p);
}

// The behaviours that hear about a collider's contacts: those on its object and, when the body's object
// is an ancestor, those on the body's object. The physics components themselves have nothing to hear.
std::vector<Ref<Behaviour>> Receivers(Collider& collider, Rigidbody* body) {
    std::vector<Ref<Behaviour>> out;
    auto add = [&](const SceneObject& o) {
        for (auto& c : o.components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !dynamic_cast<Collider*>(b) && !dynamic_cast<Rigidbody*>(b))
                out.emplace_back(b);
    };
    SceneObject& own = collider.sceneObject();
    add(own);
    if (body && &body->sceneObject() != &own && own.IsChildOf(body->sceneObject())) add(body->sceneObject());
    return out;
}

template <class F>
void DeliverTo(const std::vector<Ref<Behaviour>>& targets, const char* name, F&& call) {
    Runtime& rt = Runtime::Current();
    for (auto& ref : targets) {
        Behaviour* b = ref.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        rt.Guard(name, *b, [&] { call(*b); });
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Pair filter: which Bullet objects may touch at all.

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* r0 = RecordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    auto* r1 = RecordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!r0 || !r1) return false;
    return impl_.ShouldCollide(*r0, *r1);
}

bool PhysicsWorld::Impl::ShouldCollide(const PhysicsRecord& r0, const PhysicsRecord& r1) const {
    Rigidbody* b0 = r0.body;
    Rigidbody* b1 = r1.body;
    // A body's own triggers, and two things that never move, report nothing.
    if (b0 && b0 == b1) return false;
    if (!b0 && !b1) return false;
    bool t0 = r0.kind == PhysicsRecord::Kind::Trigger;
    bool t1 = r1.kind == PhysicsRecord::Kind::Trigger;
    if (!t0 && !t1) {
        // Solid contacts need a dynamic body on one side.
        bool dynamic = (r0.kind == PhysicsRecord::Kind::Body && !b0->isKinematic_) ||
                       (r1.kind == PhysicsRecord::Kind::Body && !b1->isKinematic_);
        if (!dynamic) return false;
    }
    if (!ignored.empty() && AllIgnored(r0, r1)) return false;
    return true;
}

bool PhysicsWorld::Impl::AllIgnored(const PhysicsRecord& r0, const PhysicsRecord& r1) const {
    if (r0.children.empty() || r1.children.empty()) return false;
    for (Collider* a : r0.children)
        for (Collider* b : r1.children)
            if (!IsIgnored(*a, *b)) return false;
    return true;
}

Rigidbody* PhysicsWorld::Impl::BodyOf(const Collider& c) { return c.record_ ? c.record_->body : nullptr; }

bool PhysicsWorld::Impl::ColliderMatches(const Collider& c, int mask, bool triggers) {
    if (c.isTrigger() && !triggers) return false;
    int layer = c.sceneObject().layer();
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << layer)) != 0;
}

bool PhysicsWorld::Impl::RecordMayMatch(const PhysicsRecord& r, int mask, bool triggers) const {
    for (Collider* c : r.children)
        if (ColliderMatches(*c, mask, triggers)) return true;
    return false;
}

Rigidbody* PhysicsWorld::Impl::ResolveBody(const Collider& c, bool registeredOnly) {
    for (const SceneObject* o = &c.sceneObject(); o; o = o->parent()) {
        if (auto* rb = o->GetComponent<Rigidbody>()) {
            if (registeredOnly ? rb->world_ != nullptr : rb->isActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Construction

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(ToBt(o.gravity_));
    // Static colliders are moved by us, and we update their boxes then; the rest need no refresh.
    world->setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& r : records) {
        if (r->inWorld) {
            if (r->kind == PhysicsRecord::Kind::Body) world->removeRigidBody(r->rigid());
            else world->removeCollisionObject(r->object.get());
        }
        for (Collider* c : r->children) {
            c->record_ = nullptr;
            c->child_ = -1;
        }
        if (r->body && r->kind == PhysicsRecord::Kind::Body) r->body->record_ = nullptr;
    }
    records.clear();
    for (Collider* c : colliders) c->world_ = nullptr;
    for (Rigidbody* b : bodies) b->world_ = nullptr;
}

PhysicsWorld::PhysicsWorld() : runtime_(&Runtime::Current()), impl_(std::make_unique<Impl>(*this)) {
    hook_ = RuntimeInternal::AddPhaseHook(*runtime_, Phase::PhysicsWorld, [this](float dt) { Step(dt); });
}

PhysicsWorld::~PhysicsWorld() {
    if (Runtime::TryCurrent() == runtime_) RuntimeInternal::RemovePhaseHook(*runtime_, hook_);
}

PhysicsWorld& PhysicsWorld::Get() { return Runtime::Current().Service<PhysicsWorld>(); }

void PhysicsWorld::setGravity(Vector3 g) {
    gravity_ = g;
    impl_->world->setGravity(ToBt(g));
    // Bullet only passes a new gravity to awake bodies.
    for (auto& r : impl_->records)
        if (r->kind == PhysicsRecord::Kind::Body && r->body->useGravity_ && !r->body->isKinematic_)
            r->rigid()->setGravity(ToBt(g));
}

int PhysicsWorld::objectCount() const { return impl_->world->getNumCollisionObjects(); }

// ---------------------------------------------------------------------------------------------------
// Records

struct PhysicsWorld::Impl::Ops {
    Impl& m;

    PhysicsRecord* newRecord(PhysicsRecord::Kind kind) {
        auto r = std::make_unique<PhysicsRecord>();
        r->kind = kind;
        r->slot = m.records.size();
        m.records.push_back(std::move(r));
        return m.records.back().get();
    }

    void destroyRecord(PhysicsRecord* r) {
        if (r->inWorld) {
            if (r->kind == PhysicsRecord::Kind::Body) m.world->removeRigidBody(r->rigid());
            else m.world->removeCollisionObject(r->object.get());
            r->inWorld = false;
        }
        std::size_t slot = r->slot;
        std::size_t last = m.records.size() - 1;
        if (slot != last) {
            std::swap(m.records[slot], m.records[last]);
            m.records[slot]->slot = slot;
        }
        m.records.pop_back();
    }

    void cleanPairs(PhysicsRecord& r) {
        if (r.inWorld && r.object->getBroadphaseHandle())
            m.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(r.object->getBroadphaseHandle(), &m.dispatcher);
    }

    // Takes a collider out of its Bullet object at once, so nothing refers to its shape afterwards.
    void detach(Collider& c) {
        PhysicsRecord* r = c.record_;
        if (!r) return;
        if (r->kind == PhysicsRecord::Kind::Body) {
            auto i = static_cast<std::size_t>(c.child_);
            std::size_t last = r->children.size() - 1;
            // The compound holds children in our order (rebuildBody adds them so); Bullet's removal
            // swaps the last child into the gap, and we mirror that.
            if (r->direct) {
                // The body's shape is this collider's, which goes away with it.
                r->rigid()->setCollisionShape(r->empty.get());
                r->direct = false;
            } else if (r->compound && static_cast<int>(i) < r->compound->getNumChildShapes()) {
                r->compound->removeChildShapeByIndex(static_cast<int>(i));
            }
            if (i != last) {
                r->children[i] = r->children[last];
                r->children[i]->child_ = static_cast<int>(i);
                if (last < r->childPoses.size()) r->childPoses[i] = r->childPoses[last];
            }
            r->children.pop_back();
            if (r->childPoses.size() > r->children.size()) r->childPoses.resize(r->children.size());
            // Contact points carry child indices, which just changed.
            cleanPairs(*r);
            r->rebuild = true;
            m.pendingRebuild = true;
        } else {
            destroyRecord(r);
        }
        c.record_ = nullptr;
        c.child_ = -1;
    }

    void addStandalone(Collider& c, PhysicsRecord::Kind kind, Rigidbody* body) {
        PhysicsRecord* r = newRecord(kind);
        r->body = body;
        r->children = {&c};
        r->object = std::make_unique<btCollisionObject>();
        btCollisionObject* o = r->object.get();
        o->setUserPointer(r);
        o->setCollisionShape(c.shape_->shape.get());
        int flags = 0;
        if (kind == PhysicsRecord::Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        o->setCollisionFlags(flags);
        c.shapePose(r->position, r->rotation);
        o->setWorldTransform(ToBt(r->position, r->rotation));
        m.world->addCollisionObject(o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        // A moving trigger stays awake; a static object sleeps so that sleeping bodies on it cost nothing.
        o->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        r->inWorld = true;
        c.record_ = r;
        c.child_ = 0;
    }

    void createBodyRecord(Rigidbody& rb) {
        PhysicsRecord* r = newRecord(PhysicsRecord::Kind::Body);
        r->body = &rb;
        r->motion = std::make_unique<KinematicMotion>();
        r->empty = std::make_unique<btEmptyShape>();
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
        m.pendingRebuild = true;
    }

    void attach(Collider& c) {
        Rigidbody* rb = ResolveBody(c, true);
        bool moving = rb && !c.isTrigger();
        Vector3 scale = c.transform().lossyScale();
        c.shape_ = c.buildShape(scale, moving);
        c.builtScale_ = scale;
        if (!c.shape_ || !c.shape_->shape) {
            c.shape_.reset();
            m.shapeless.insert(&c);
            return;
        }
        m.shapeless.erase(&c);
        if (c.isTrigger()) {
            addStandalone(c, PhysicsRecord::Kind::Trigger, rb);
        } else if (rb) {
            if (!rb->record_) createBodyRecord(*rb);
            PhysicsRecord* r = rb->record_;
            r->children.push_back(&c);
            c.record_ = r;
            c.child_ = static_cast<int>(r->children.size() - 1);
            r->rebuild = true;
            m.pendingRebuild = true;
        } else {
            addStandalone(c, PhysicsRecord::Kind::Static, nullptr);
        }
    }

    void applyConstraints(PhysicsRecord& r) {
        int k = r.body->constraints_;
        btVector3 lin((k & 2) ? 0 : 1, (k & 4) ? 0 : 1, (k & 8) ? 0 : 1);
        btVector3 ang((k & 16) ? 0 : 1, (k & 32) ? 0 : 1, (k & 64) ? 0 : 1);
        btRigidBody* body = r.rigid();
        body->setLinearFactor(lin);
        body->setAngularFactor(ang);
        body->setLinearVelocity(body->getLinearVelocity() * lin);
        body->setAngularVelocity(body->getAngularVelocity() * ang);
    }

    void applyMass(PhysicsRecord& r) {
        btRigidBody* body = r.rigid();
        if (r.body->isKinematic_) {
            body->setMassProps(0, btVector3(0, 0, 0));
        } else {
            float mass = r.body->mass_;
            btVector3 inertia(0, 0, 0);
            if (r.children.empty()) {
                // No shape: treat it as a ball of half a unit, so it still turns sensibly.
                float i = 0.4f * mass * 0.25f;
                inertia = btVector3(i, i, i);
            } else {
                body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            }
            body->setMassProps(mass, inertia);
        }
        body->updateInertiaTensor();
    }

    void applyGravity(PhysicsRecord& r) {
        btRigidBody* body = r.rigid();
        bool use = r.body->useGravity_ && !r.body->isKinematic_;
        int flags = body->getFlags();
        body->setFlags(use ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(use ? ToBt(m.owner.gravity()) : btVector3(0, 0, 0));
    }

    void rebuildBody(PhysicsRecord& r) {
        Rigidbody& rb = *r.body;
        btRigidBody* body = r.rigid();
        if (r.inWorld) {
            m.world->removeRigidBody(body);
            r.inWorld = false;
        }
        SceneObject& obj = rb.sceneObject();
        Vector3 bp = obj.transform().position();
        Quaternion bq = obj.transform().rotation();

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
            float v = std::max(1e-6f, static_cast<float>(e.x() * e.y() * e.z()));
            weighted += r.childPoses[i].first * v;
            volume += v;
        }
        rb.autoCenterOfMass_ = r.children.size() == 1 ? r.childPoses[0].first : (volume > 0 ? weighted / volume : Vector3{});
        r.centerOfMass = rb.explicitCenterOfMass_.value_or(rb.autoCenterOfMass_);
        for (std::size_t i = 0; i < r.children.size(); ++i)
            compound->addChildShape(ToBt(r.childPoses[i].first - r.centerOfMass, r.childPoses[i].second),
                                    r.children[i]->shape_->shape.get());
        // A body of one collider centred on its centre of mass needs no compound (cheaper contacts).
        r.direct = r.children.size() == 1 && r.childPoses[0].first - r.centerOfMass == Vector3{} &&
                   r.childPoses[0].second == Quaternion::identity();
        if (r.children.empty()) body->setCollisionShape(r.empty.get());
        else if (r.direct) body->setCollisionShape(r.children[0]->shape_->shape.get());
        else body->setCollisionShape(compound.get());
        r.compound = std::move(compound);

        applyMass(r);
        int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->setDamping(0, 0);
        body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        btTransform t = ToBt(bp + bq * r.centerOfMass, bq);
        body->setWorldTransform(t);
        body->setInterpolationWorldTransform(t);
        r.motion->pose = t;
        applyConstraints(r);
        m.world->addRigidBody(body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        r.inWorld = true;
        applyGravity(r);
        if (rb.isKinematic_) {
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else if (rb.wantsSleep_) {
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

    void wakePartners(const Collider& c) {
        for (auto& p : m.pairs) {
            if (p.key.a != c.id() && p.key.b != c.id()) continue;
            Collider* other = p.key.a == c.id() ? p.b.get() : p.a.get();
            if (other && other->record_ && other->record_->kind == PhysicsRecord::Kind::Body)
                other->record_->object->activate(true);
        }
    }

    static void SyncPoses(Impl& m, bool stepping);
    static void WriteBack(Impl& m);
    static void PrepareBodies(Impl& m, float dt);
    static void EndPairs(Impl& m, const Collider& c, bool notify, const Collider* onlyWith = nullptr);
    static void ProcessContacts(Impl& m);
};


// ---------------------------------------------------------------------------------------------------
// Registration

namespace {
void QueueCollider(PhysicsWorld::Impl& m, Collider& c) {
    if (m.dirtyColliderSet.insert(&c).second) m.dirtyColliders.push_back(&c);
}
void QueueBody(PhysicsWorld::Impl& m, Rigidbody& b) {
    if (m.dirtyBodySet.insert(&b).second) m.dirtyBodies.push_back(&b);
}
void UnqueueCollider(PhysicsWorld::Impl& m, Collider& c) {
    if (m.dirtyColliderSet.erase(&c)) std::erase(m.dirtyColliders, &c);
}
void UnqueueBody(PhysicsWorld::Impl& m, Rigidbody& b) {
    if (m.dirtyBodySet.erase(&b)) std::erase(m.dirtyBodies, &b);
}
}  // namespace

void PhysicsWorld::AddCollider(Collider& c) {
    auto& m = *impl_;
    if (!m.colliders.insert(&c).second) return;
    c.world_ = this;
    QueueCollider(m, c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    auto& m = *impl_;
    if (!m.colliders.erase(&c)) return;
    UnqueueCollider(m, c);
    m.shapeless.erase(&c);
    Impl::Ops ops{m};
    ops.wakePartners(c);
    ops.detach(c);
    c.world_ = nullptr;
    c.shape_.reset();
    Impl::Ops::EndPairs(m, c, true);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    auto& m = *impl_;
    if (m.colliders.count(&c)) QueueCollider(m, c);
}

void PhysicsWorld::ColliderTriggerChanged(Collider& c) {
    auto& m = *impl_;
    if (!m.colliders.count(&c)) return;
    // Its touching pairs change kind: they end now and begin again as the new kind.
    Impl::Ops::EndPairs(m, c, true);
    QueueCollider(m, c);
}

void PhysicsWorld::ForgetCollider(Collider& c, bool quiet) {
    auto& m = *impl_;
    if (m.colliders.count(&c)) {
        if (quiet) {
            m.colliders.erase(&c);
            m.shapeless.erase(&c);
            UnqueueCollider(m, c);
            Impl::Ops{m}.detach(c);
            c.world_ = nullptr;
            c.shape_.reset();
        } else {
            RemoveCollider(c);
        }
    }
    if (!m.ignored.empty())
        std::erase_if(m.ignored, [&](const PairKey& k) { return k.a == c.id() || k.b == c.id(); });
    // A collider deleted without its disable callback (a safety net) leaves no pair behind.
    Impl::Ops::EndPairs(m, c, false);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    auto& m = *impl_;
    if (!m.bodies.insert(&rb).second) return;
    rb.world_ = this;
    rb.syncedPosition_ = rb.transform().position();
    rb.syncedRotation_ = rb.transform().rotation();
    QueueBody(m, rb);
    // Colliders at and below the body may change owner.
    for (Collider* c : rb.sceneObject().GetComponentsInChildren<Collider>())
        if (m.colliders.count(c)) QueueCollider(m, *c);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    auto& m = *impl_;
    if (!m.bodies.erase(&rb)) return;
    UnqueueBody(m, rb);
    Impl::Ops ops{m};
    if (PhysicsRecord* r = rb.record_) {
        for (Collider* c : r->children) ops.wakePartners(*c);
        for (Collider* c : r->children) {
            c->record_ = nullptr;
            c->child_ = -1;
            QueueCollider(m, *c);
        }
        r->children.clear();
        ops.destroyRecord(r);
    }
    for (auto& rec : m.records)
        if (rec->kind == PhysicsRecord::Kind::Trigger && rec->body == &rb) {
            rec->body = nullptr;
            QueueCollider(m, *rec->children.front());
        }
    rb.record_ = nullptr;
    rb.world_ = nullptr;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    auto& m = *impl_;
    if (!m.bodies.count(&rb)) return;
    QueueBody(m, rb);
    // Kinematic and dynamic bodies pair differently with static colliders and triggers.
    for (Collider* c : rb.sceneObject().GetComponentsInChildren<Collider>())
        if (m.colliders.count(c) && c->isTrigger()) QueueCollider(m, *c);
}

void PhysicsWorld::Flush() {
    auto& m = *impl_;
    if (m.dirtyColliders.empty() && m.dirtyBodies.empty() && !m.pendingRebuild) return;
    Impl::Ops ops{m};
    auto bodies = std::move(m.dirtyBodies);
    m.dirtyBodies.clear();
    m.dirtyBodySet.clear();
    for (Rigidbody* rb : bodies) {
        if (!rb->record_) ops.createBodyRecord(*rb);
        rb->record_->rebuild = true;
        m.pendingRebuild = true;
    }
    auto colliders = std::move(m.dirtyColliders);
    m.dirtyColliders.clear();
    m.dirtyColliderSet.clear();
    for (Collider* c : colliders) {
        ops.detach(*c);
        ops.attach(*c);
    }
    if (m.pendingRebuild)
        for (auto& r : m.records)
            if (r->kind == PhysicsRecord::Kind::Body && r->rebuild) ops.rebuildBody(*r);
    m.pendingRebuild = false;
}

// ---------------------------------------------------------------------------------------------------
// Poses

void PhysicsWorld::Impl::Ops::SyncPoses(Impl& m, bool stepping) {
    for (Collider* c : m.shapeless)
        if (c->shapeOutdated()) QueueCollider(m, *c);
    for (std::size_t ri = 0; ri < m.records.size(); ++ri) {
        PhysicsRecord& r = *m.records[ri];
        if (r.kind != PhysicsRecord::Kind::Body) {
            Collider& c = *r.children.front();
            if (c.transform().lossyScale() != c.builtScale_ || c.shapeOutdated()) {
                QueueCollider(m, c);
                continue;
            }
            Vector3 p;
            Quaternion q;
            c.shapePose(p, q);
            if (p == r.position && q == r.rotation) continue;
            r.position = p;
            r.rotation = q;
            r.object->setWorldTransform(ToBt(p, q));
            m.world->updateSingleAabb(r.object.get());
            if (r.kind == PhysicsRecord::Kind::Static) Ops{m}.wakePartners(c);
            continue;
        }
        Rigidbody& rb = *r.body;
        btRigidBody* body = r.rigid();
        SceneObject& obj = rb.sceneObject();
        Transform& tf = obj.transform();
        Vector3 tp = tf.position();
        Quaternion tq = tf.rotation();
        bool childMoved = false;
        for (std::size_t i = 0; i < r.children.size() && i < r.childPoses.size(); ++i) {
            Collider* c = r.children[i];
            // Rescaled, or moved in the hierarchy away from this body (or under a nearer one).
            if (c->transform().lossyScale() != c->builtScale_ || ResolveBody(*c, true) != &rb) {
                QueueCollider(m, *c);
                continue;
            }
            Vector3 lp;
            Quaternion lq;
            RelativePose(c->sceneObject(), c->shapeOffset(), obj, lp, lq);
            if (lp == r.childPoses[i].first && lq == r.childPoses[i].second) continue;
            r.childPoses[i] = {lp, lq};
            if (r.direct) {
                // Off its centre now: it needs the compound after all.
                r.rebuild = true;
                m.pendingRebuild = true;
                continue;
            }
            r.compound->updateChildTransform(static_cast<int>(i), ToBt(lp - r.centerOfMass, lq), false);
            childMoved = true;
        }
        if (childMoved) {
            r.compound->recalculateLocalAabb();
            body->activate(true);
        }
        bool moving = stepping && (rb.movePosition_ || rb.moveRotation_);
        Vector3 p = moving ? rb.movePosition_.value_or(tp) : tp;
        Quaternion q = moving ? rb.moveRotation_.value_or(tq) : tq;
        if (moving) {
            rb.movePosition_.reset();
            rb.moveRotation_.reset();
        }
        btTransform t = ToBt(p + q * r.centerOfMass, q);
        if (rb.isKinematic_) {
            // Bullet derives the kinematic body's velocity from its last pose and this one.
            r.motion->pose = t;
            r.appliedMove = r.appliedMove || moving;
            if (!stepping) {
                body->setWorldTransform(t);
                body->setInterpolationWorldTransform(t);
                m.world->updateSingleAabb(body);
            }
            continue;
        }
        bool teleported = tp != rb.syncedPosition_ || tq != rb.syncedRotation_;
        if (!teleported && !moving) {
            if (childMoved) m.world->updateSingleAabb(body);
            continue;
        }
        body->setWorldTransform(t);
        body->setInterpolationWorldTransform(t);
        body->activate(true);
        m.world->updateSingleAabb(body);
        // The transform follows a MovePosition now, so that it is not taken for a teleport later.
        if (moving) tf.SetPositionAndRotation(p, q);
        rb.syncedPosition_ = tf.position();
        rb.syncedRotation_ = tf.rotation();
    }
}

void PhysicsWorld::Impl::Ops::WriteBack(Impl& m) {
    for (auto& rp : m.records) {
        PhysicsRecord& r = *rp;
        if (r.kind != PhysicsRecord::Kind::Body) continue;
        Rigidbody& rb = *r.body;
        btRigidBody* body = r.rigid();
        if (rb.isKinematic_) {
            if (!r.appliedMove) continue;
            r.appliedMove = false;
        } else if (!body->isActive()) {
            continue;
        }
        const btTransform& t = rb.isKinematic_ ? r.motion->pose : body->getWorldTransform();
        Quaternion q = FromBt(t.getRotation()).Normalized();
        Vector3 p = FromBt(t.getOrigin()) - q * r.centerOfMass;
        Transform& tf = rb.sceneObject().transform();
        tf.SetPositionAndRotation(p, q);
        rb.syncedPosition_ = tf.position();
        rb.syncedRotation_ = tf.rotation();
    }
}

void PhysicsWorld::Impl::Ops::PrepareBodies(Impl& m, float dt) {
    for (auto& rp : m.records) {
        PhysicsRecord& r = *rp;
        if (r.kind != PhysicsRecord::Kind::Body) continue;
        btRigidBody* body = r.rigid();
        r.velocityBeforeStep = FromBt(body->getLinearVelocity());
        if (r.body->isKinematic_ || !body->isActive()) continue;
        if (r.body->drag > 0) body->setLinearVelocity(body->getLinearVelocity() / (1.0f + r.body->drag * dt));
        if (r.body->angularDrag > 0)
            body->setAngularVelocity(body->getAngularVelocity() / (1.0f + r.body->angularDrag * dt));
    }
}

void PhysicsWorld::SyncTransforms() {
    Flush();
    Impl::Ops::SyncPoses(*impl_, false);
    Flush();
}

// ---------------------------------------------------------------------------------------------------
// Contacts and events

namespace {
Vector3 VelocityOf(const Collider& c) {
    PhysicsRecord* r = PhysicsWorld::Impl::RecordOf(c);
    if (!r || r->kind != PhysicsRecord::Kind::Body) return {};
    return r->velocityBeforeStep;
}

enum class EventKind { Enter, Stay, Exit };

struct PendingEvent {
    EventKind kind;
    bool trigger;
    Ref<Collider> a, b;
    std::vector<TouchingPair::Point> points;
    Vector3 va, vb;
};

Collision MakeCollision(Collider& self, Collider& other, const std::vector<TouchingPair::Point>& points, bool selfIsA,
                        Vector3 vSelf, Vector3 vOther) {
    Collision c;
    c.collider = &other;
    c.rigidbody = PhysicsWorld::Impl::BodyOf(other);
    c.gameObject = &other.sceneObject();
    c.relativeVelocity = vSelf - vOther;
    c.contacts.reserve(points.size());
    for (auto& p : points) c.contacts.push_back({p.point, selfIsA ? p.normal : -p.normal, p.separation, &self, &other});
    return c;
}

// `live` tells whether an enter or stay still stands: a callback may have ended the pair (and sent
// its exit) since the event was queued.
template <class Live>
void Dispatch(const PendingEvent& e, Live&& live) {
    for (int side = 0; side < 2; ++side) {
        Collider* self = (side == 0 ? e.a : e.b).get();
        Collider* other = (side == 0 ? e.b : e.a).get();
        if (!self || !other) return;
        if (e.kind != EventKind::Exit && !live()) return;
        Rigidbody* body = PhysicsWorld::Impl::BodyOf(*self);
        if (!body) body = PhysicsWorld::Impl::ResolveBody(*self, false);
        auto targets = Receivers(*self, body);
        if (targets.empty()) continue;
        if (e.trigger) {
            switch (e.kind) {
                case EventKind::Enter: DeliverTo(targets, "OnTriggerEnter", [&](Behaviour& b) { b.OnTriggerEnter(*other); }); break;
                case EventKind::Stay: DeliverTo(targets, "OnTriggerStay", [&](Behaviour& b) { b.OnTriggerStay(*other); }); break;
                case EventKind::Exit: DeliverTo(targets, "OnTriggerExit", [&](Behaviour& b) { b.OnTriggerExit(*other); }); break;
            }
            continue;
        }
        Collision c = MakeCollision(*self, *other, e.points, side == 0, side == 0 ? e.va : e.vb, side == 0 ? e.vb : e.va);
        switch (e.kind) {
            case EventKind::Enter: DeliverTo(targets, "OnCollisionEnter", [&](Behaviour& b) { b.OnCollisionEnter(c); }); break;
            case EventKind::Stay: DeliverTo(targets, "OnCollisionStay", [&](Behaviour& b) { b.OnCollisionStay(c); }); break;
            case EventKind::Exit: DeliverTo(targets, "OnCollisionExit", [&](Behaviour& b) { b.OnCollisionExit(c); }); break;
        }
    }
}

void RemovePairAt(PhysicsWorld::Impl& m, std::size_t i) {
    m.pairIndex.erase(m.pairs[i].key);
    std::size_t last = m.pairs.size() - 1;
    if (i != last) {
        m.pairs[i] = std::move(m.pairs[last]);
        m.pairIndex[m.pairs[i].key] = i;
    }
    m.pairs.pop_back();
}
}  // namespace

void PhysicsWorld::Impl::Ops::EndPairs(Impl& m, const Collider& c, bool notify, const Collider* onlyWith) {
    std::vector<PendingEvent> exits;
    for (std::size_t i = 0; i < m.pairs.size();) {
        TouchingPair& p = m.pairs[i];
        bool involved = p.key.a == c.id() || p.key.b == c.id();
        if (involved && onlyWith) involved = p.key.a == onlyWith->id() || p.key.b == onlyWith->id();
        if (!involved) {
            ++i;
            continue;
        }
        if (notify && !p.fresh) exits.push_back({EventKind::Exit, p.trigger, p.a, p.b, {}, {}, {}});
        RemovePairAt(m, i);
    }
    for (auto& e : exits) Dispatch(e, [] { return true; });
}

void PhysicsWorld::Impl::Ops::ProcessContacts(Impl& m) {
    long long step = ++m.stepCount;
    int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* mf = m.dispatcher.getManifoldByIndexInternal(i);
        int n = mf->getNumContacts();
        if (n == 0) continue;
        PhysicsRecord* r0 = engine::RecordOf(mf->getBody0());
        PhysicsRecord* r1 = engine::RecordOf(mf->getBody1());
        if (!r0 || !r1) continue;
        bool triggerPair = r0->kind == PhysicsRecord::Kind::Trigger || r1->kind == PhysicsRecord::Kind::Trigger;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = mf->getContactPoint(j);
            float d = pt.getDistance();
            // A trigger counts an overlap; a contact also counts shapes within the contact offset.
            if (d > (triggerPair ? 0.0f : kContactOffset)) continue;
            Collider* c0 = r0->colliderAt(pt.m_index0);
            Collider* c1 = r1->colliderAt(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (m.IsIgnored(*c0, *c1)) continue;
            PairKey key = PairKey::Of(*c0, *c1);
            auto it = m.pairIndex.find(key);
            std::size_t index;
            if (it == m.pairIndex.end()) {
                TouchingPair p;
                p.key = key;
                bool c0First = c0->id() == key.a;
                p.a = c0First ? c0 : c1;
                p.b = c0First ? c1 : c0;
                p.trigger = triggerPair;
                index = m.pairs.size();
                m.pairs.push_back(std::move(p));
                m.pairIndex.emplace(key, index);
            } else {
                index = it->second;
            }
            TouchingPair& p = m.pairs[index];
            if (p.seenStep != step) {
                p.seenStep = step;
                p.points.clear();
            }
            if (p.trigger) continue;
            // Bullet's normal points from body 1 toward body 0; ours from b toward a.
            Vector3 normal = FromBt(pt.m_normalWorldOnB);
            if (c0 != p.a.get()) normal = -normal;
            Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            p.points.push_back({point, normal, d});
        }
    }

    // Exits first (a body passing from one trigger into the next leaves before it enters), then
    // enters and stays in pair order.
    std::vector<PendingEvent> events;
    for (std::size_t i = 0; i < m.pairs.size();) {
        TouchingPair& p = m.pairs[i];
        if (p.seenStep == step && p.a && p.b) {
            ++i;
            continue;
        }
        if (!p.fresh) events.push_back({EventKind::Exit, p.trigger, p.a, p.b, {}, {}, {}});
        RemovePairAt(m, i);
    }
    for (auto& p : m.pairs)
        events.push_back({p.fresh ? EventKind::Enter : EventKind::Stay, p.trigger, p.a, p.b, p.points,
                          VelocityOf(*p.a), VelocityOf(*p.b)});
    for (auto& e : events) {
        PairKey key = e.a.get() && e.b.get() ? PairKey::Of(*e.a.get(), *e.b.get()) : PairKey{};
        auto live = [&] { return e.a.get() && e.b.get() && m.pairIndex.count(key) > 0; };
        // A pair owes an exit once its enter goes out, not before: one ended by an earlier callback
        // of this step sends neither.
        if (e.kind == EventKind::Enter && live()) m.pairs[m.pairIndex[key]].fresh = false;
        Dispatch(e, live);
    }
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) return;
    auto& m = *impl_;
    Flush();
    Impl::Ops::SyncPoses(m, true);
    Flush();
    Impl::Ops::PrepareBodies(m, dt);
    m.world->stepSimulation(dt, 0, dt);
    Impl::Ops::WriteBack(m);
    Impl::Ops::ProcessContacts(m);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    auto& m = *impl_;
    if (&a == &b) return;
    PairKey key = PairKey::Of(a, b);
    if (ignore) {
        if (!m.ignored.insert(key).second) return;
        Impl::Ops::EndPairs(m, a, true, &b);
    } else if (!m.ignored.erase(key)) {
        return;
    }
    // Bullet filters a pair when the two first meet; a fresh proxy makes it ask again.
    for (Collider* c : {&a, &b}) {
        PhysicsRecord* r = c->record_;
        if (!r || !r->inWorld) continue;
        m.world->refreshBroadphaseProxy(r->object.get());
        r->object->activate(true);
    }
}

}  // namespace engine
