// The world: construction, the step's sequence, the pair filter and the ignore lists. Bodies and
// colliders are kept in PhysicsBodies.cpp, poses in PhysicsPoses.cpp, contacts in PhysicsContacts.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
namespace {
// The world of the runtime that asked last, so that a query finds it without a service lookup; the
// world clears it as it goes.
PhysicsWorld* g_lastWorld = nullptr;

// The layers of a record's colliders as bits.
unsigned LayerBits(const PhysicsRecord& r) {
    unsigned bits = 0;
    for (const Collider* c : r.children)
        if (int layer = c->sceneObject().layer(); layer >= 0 && layer < 32) bits |= 1u << layer;
    return bits;
}
}  // namespace

void EngineDynamicsWorld::updateActivationState(btScalar timeStep) {
    btDiscreteDynamicsWorld::updateActivationState(timeStep);
    awake.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        PhysicsRecord* r = RecordOf(body);
        if (!r || r->kind != PhysicsRecord::Kind::Body) continue;
        const bool now = !r->dynamicBody || body->isActive();
        if (now) awake.push_back(r);
        else if (r->listedAwake) fellAsleep.push_back(r);
        r->listedAwake = now;
    }
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Bullet asks again every step for every pair of overlapping boxes: layers that do not meet are
    // turned away from the proxies alone (their filter group and mask are the records' layer bits).
    if (!(static_cast<unsigned>(p0->m_collisionFilterGroup) & static_cast<unsigned>(p1->m_collisionFilterMask))) return false;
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
    // Solid contacts need a dynamic body on one side.
    if (!t0 && !t1 && !r0.dynamicBody && !r1.dynamicBody) return false;
    if (ignoredPairs > 0 && AllIgnored(r0, r1)) return false;
    return true;
}

bool PhysicsWorld::Impl::AllIgnored(const PhysicsRecord& r0, const PhysicsRecord& r1) const {
    if (r0.children.empty() || r1.children.empty()) return false;
    for (Collider* a : r0.children)
        for (Collider* b : r1.children)
            if (!IsIgnored(*a, *b)) return false;
    return true;
}

bool PhysicsWorld::Impl::SetIgnored(Collider& a, Collider& b, bool ignore) {
    if (IsIgnored(a, b) == ignore) return false;
    if (ignore) {
        a.ignoredWith_.push_back(&b);
        b.ignoredWith_.push_back(&a);
        ++ignoredPairs;
    } else {
        std::erase(a.ignoredWith_, &b);
        std::erase(b.ignoredWith_, &a);
        --ignoredPairs;
    }
    return true;
}

void PhysicsWorld::Impl::ForgetIgnores(Collider& c) {
    for (Collider* other : c.ignoredWith_) {
        std::erase(other->ignoredWith_, &c);
        --ignoredPairs;
    }
    c.ignoredWith_.clear();
}

void PhysicsWorld::Impl::FollowLayerMatrix() {
    unsigned version = LayerCollisionMatrix::version();
    if (version == layerMatrixVersion) return;
    layerMatrixVersion = version;
    // Bullet filters a pair when the two first meet; fresh proxies make every pair ask again. Pairs
    // that no longer meet end with their exits in this step's contacts.
    for (auto& r : records) {
        r->layers = ~0u;  // taken up anew below
        UpdateLayers(*r, true);
    }
}

void PhysicsWorld::Impl::UpdateLayers(PhysicsRecord& r, bool refilter) {
    unsigned layers = LayerBits(r);
    if (layers == r.layers) return;
    r.layers = layers;
    r.meets = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (layers & (1u << layer)) r.meets |= LayerCollisionMatrix::Row(layer);
    btBroadphaseProxy* proxy = r.inWorld ? r.object->getBroadphaseHandle() : nullptr;
    if (!proxy) return;
    proxy->m_collisionFilterGroup = static_cast<int>(r.layers);
    proxy->m_collisionFilterMask = static_cast<int>(r.meets);
    if (!refilter) return;
    world->refreshBroadphaseProxy(r.object.get());
    if (r.kind == PhysicsRecord::Kind::Body) r.object->activate(true);
    ++poseEpoch;
}

// ---------------------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &compoundPairs);
    world = std::make_unique<EngineDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(ToBt(o.gravity_));
    // Static colliders are moved by us, and we update their boxes then; the rest need no refresh.
    world->setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    layerMatrixVersion = LayerCollisionMatrix::version();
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
    if (g_lastWorld == this) g_lastWorld = nullptr;
    if (Runtime::TryCurrent() == runtime_) RuntimeInternal::RemovePhaseHook(*runtime_, hook_);
}

PhysicsWorld& PhysicsWorld::Get() {
    Runtime& rt = Runtime::Current();
    if (g_lastWorld && g_lastWorld->runtime_ == &rt) return *g_lastWorld;
    g_lastWorld = &rt.Service<PhysicsWorld>();
    return *g_lastWorld;
}

void PhysicsWorld::setGravity(Vector3 g) {
    gravity_ = g;
    impl_->world->setGravity(ToBt(g));
    // Bullet only passes a new gravity to awake bodies.
    for (auto& r : impl_->records)
        if (r->kind == PhysicsRecord::Kind::Body) ApplyGravity(*r->rigid(), r->body->useGravity_ && !r->body->isKinematic_, g);
}

int PhysicsWorld::objectCount() const { return impl_->world->getNumCollisionObjects(); }

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) return;
    auto& m = *impl_;
    Flush();
    m.FollowLayerMatrix();
    m.SyncPoses(true);
    Flush();
    m.PrepareBodies(dt);
    m.world->stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.ProcessContacts();
}

void PhysicsWorld::SyncTransforms() {
    Flush();
    impl_->SyncPoses(false);
    Flush();
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    auto& m = *impl_;
    if (&a == &b) return;
    if (!m.SetIgnored(a, b, ignore)) return;
    if (ignore) m.EndPairs(a, true, &b);
    PhysicsRecord* ra = a.record_;
    PhysicsRecord* rb = b.record_;
    if (!ra || !rb || ra == rb || !ra->inWorld || !rb->inWorld) return;
    // Bullet filters a pair when the two first meet: the one pair is taken out of its pair cache, or
    // put back, here. (Fresh proxies would do it too, but a terrain's proxy meets every creature.)
    btBroadphaseProxy* pa = ra->object->getBroadphaseHandle();
    btBroadphaseProxy* pb = rb->object->getBroadphaseHandle();
    btOverlappingPairCache* cache = m.broadphase.getOverlappingPairCache();
    if (ignore) {
        if (m.AllIgnored(*ra, *rb) && cache->findPair(pa, pb)) cache->removeOverlappingPair(pa, pb, &m.dispatcher);
    } else if (!cache->findPair(pa, pb) && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) {
        cache->addOverlappingPair(pa, pb);
    }
    // Bodies wake to find out; a static collider stays asleep, or every body resting on it would be
    // tested again.
    for (PhysicsRecord* r : {ra, rb})
        if (r->body) r->object->activate(true);
    ++m.poseEpoch;
}

}  // namespace engine
