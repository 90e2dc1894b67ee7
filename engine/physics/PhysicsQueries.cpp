/*
 * Answers rays, sphere sweeps and sphere overlaps against the Bullet world, and forwards the
 * static Physics calls to the world from PhysicsWorld::Get. A world query refuses unusable input,
 * flushes pending changes, and gives Bullet a collector that filters by layer mask and trigger
 * rule and turns results back into colliders. Casts first cut their segment to the box around the
 * world's contents. Bullet's hit fractions are therefore fractions of that shortened length, and
 * distances must be computed from it, not from maxDistance.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
namespace {
// Collide takes triggers in, UseGlobal follows the world's own flag, and any other value leaves
// them out.
bool HitTriggers(const PhysicsWorld& w, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && w.queriesHitTriggers);
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// How far a ray may usefully go: to where it leaves the box around everything in the world (grown by
// `pad`), at most maxDistance. Bullet casts finite segments, and a huge segment costs precision.
float ReachLength(btDbvtBroadphase& broadphase, Vector3 origin, Vector3 dir, float maxDistance, float pad) {
    // Negated so that a NaN distance returns 0 as well, along with zero and negative ones.
    if (!(maxDistance > 0)) return 0;
    btVector3 mn, mx;
    broadphase.btDbvtBroadphase::getBroadphaseAabb(mn, mx);
    // For a sweep, pad is the sphere's radius, since its centre may pass outside the box while its
    // surface still touches something. The extra unit keeps a ray along a face of the box, or at a
    // flat box, from being cut off. A radius of 0.5 grows the box by 1.5.
    const float grow = pad + 1;
    // Starting tmin at 0 drops a box that lies wholly behind the origin: its tmax comes out
    // negative.
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    // Narrows [tmin, tmax] to the slab of one axis; false once the ray misses the box.
    auto slab = [&](float o, float d, float l, float h) {
        // Nearly parallel to this slab, the ray crosses neither plane, so it can only hit if the
        // origin already lies between them. The interval stays as it is, and a division by almost
        // zero is avoided.
        if (std::fabs(d) < 1e-12f) return !(o < l || o > h);
        // Along an axis (the ground probes) the division by one is left out: it changes no bit.
        float t1, t2;
        if (d == 1) {
            t1 = l - o;
            t2 = h - o;
        } else if (d == -1) {
            t1 = -(l - o);
            t2 = -(h - o);
        } else {
            t1 = (l - o) / d;
            t2 = (h - o) / d;
        }
        // A negative direction meets the high plane first. With o = 2, d = -1 and a slab from -10
        // to 10, t1 is 12 and t2 is -8; swapped, they leave tmin at 0 and bring tmax to 12.
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        return !(tmin > tmax);
    };
    if (!slab(origin.x, dir.x, mn.x() - grow, mx.x() + grow) || !slab(origin.y, dir.y, mn.y() - grow, mx.y() + grow) ||
        !slab(origin.z, dir.z, mn.z() - grow, mx.z() + grow))
        return 0;
    // A unit direction has at least one component well away from zero, so tmax is finite by now
    // and an infinite maxDistance still gives a finite segment. The length counts from the origin,
    // not from where the ray enters the box.
    return std::min(maxDistance, tmax);
}

// normalized(), without its three divisions where they change no bit: a vector whose length rounds
// to one (Bullet's hit normals, most directions) stays as it is.
Vector3 Unit(Vector3 v) {
    const float m = v.magnitude();
    if (m == 1) return v;
    // Too short a vector becomes zero, which the casts recognise by its sqrMagnitude and answer
    // with no hit.
    return m > 1e-5f ? v / m : Vector3{};  // as normalized() has it
}

// Fills the hit in place, so that Raycast can build it inside its optional. Without a body,
// hit.rigidbody is left untouched, so the hit passed in should be a fresh one.
void FillHit(RaycastHit& hit, Collider* c, Vector3 point, Vector3 normal, float distance) {
    hit.point = point;
    hit.normal = Unit(normal);
    hit.distance = distance;
    hit.collider = c;
    // A collider a cast meets is in the world: its body is its record's (attachedRigidbody's answer).
    if (Rigidbody* body = PhysicsWorld::Impl::BodyOf(*c)) hit.rigidbody = body;
}

RaycastHit MakeHit(Collider* c, Vector3 point, Vector3 normal, float distance) {
    RaycastHit hit;
    FillHit(hit, c, point, normal, distance);
    return hit;
}

// The collider a query result stands for: compounds report their child index as the "triangle".
Collider* ColliderOfResult(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    PhysicsRecord* r = RecordOf(o);
    if (!r) return nullptr;
    // Only a shape part of -1 marks the index as a child's. A mesh hit with part 0 and triangle 57
    // gives -1 here, so its triangle number is not mistaken for a child.
    int index = info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
    return r->colliderAt(index);
}

// The fraction runs from 0 to 1 along the shortened segment; the normal is already in world space.
struct RayHit {
    Collider* collider;
    float fraction;
    btVector3 normal;
};

// Collects the nearest hit (no allocation) or, with `all`, every hit.
struct RayCollector : btCollisionWorld::RayResultCallback {
    PhysicsWorld::Impl& m;
    int mask;
    bool triggers;
    // Borrowed from the caller, and must outlive the ray test; null selects the nearest-hit mode.
    std::vector<RayHit>* all;
    RayHit nearest{nullptr, 1, {}};

    RayCollector(PhysicsWorld::Impl& impl, int layerMask, bool hitTriggers, std::vector<RayHit>* collectAll)
        : m(impl), mask(layerMask), triggers(hitTriggers), all(collectAll) {}

    // A coarse test on the whole record, before Bullet tests the shape. Objects without a record
    // are skipped.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        PhysicsRecord* r = RecordOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return r && m.RecordMayMatch(*r, mask, triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        PhysicsRecord* record = RecordOf(r.m_collisionObject);
        Collider* c = ColliderOfResult(r.m_collisionObject, r.m_localShapeInfo);
        // A record of one collider passed needsCollision on that collider already; a body's children
        // are told apart here.
        const bool checked = record && record->kind != PhysicsRecord::Kind::Body;
        // Returning the fraction unchanged ignores the hit without shortening the ray, so a
        // collider behind an unwanted one can still be found.
        if (!c || (!checked && !PhysicsWorld::Impl::ColliderMatches(*c, mask, triggers))) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The closest fraction is not lowered here, so Bullet keeps reporting farther hits. They
        // arrive in no useful order, and RaycastAll sorts them.
        if (all) {
            all->push_back({c, r.m_hitFraction, normal});
            return m_closestHitFraction;
        }
        // Lowering the fraction makes Bullet drop whatever lies beyond it, so the last hit
        // accepted is the nearest: after 0.6 and then 0.25, one at 0.4 no longer counts.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        nearest = {c, r.m_hitFraction, normal};
        return r.m_hitFraction;
    }
};

// Keeps the nearest sweep hit. A null collider means nothing was met, and the distance is read
// from the base's m_closestHitFraction.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld::Impl& m;
    int mask;
    bool triggers;
    Collider* collider = nullptr;
    btVector3 point, normal;

    SweepCollector(PhysicsWorld::Impl& impl, int layerMask, bool hitTriggers)
        : m(impl), mask(layerMask), triggers(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        PhysicsRecord* r = RecordOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return r && m.RecordMayMatch(*r, mask, triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A sphere that already overlaps a collider at the start does not report it.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        Collider* c = ColliderOfResult(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c || !PhysicsWorld::Impl::ColliderMatches(*c, mask, triggers)) return m_closestHitFraction;
        // On equal fractions the first collider reported stays.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        // Used as a world position despite its name; only the normal may need turning from local
        // space.
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Gathers each touched collider once, in the order Bullet first reports it.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    PhysicsWorld::Impl& m;
    const btCollisionObject* probe;
    int mask;
    bool triggers;
    std::vector<Collider*> found;
    std::unordered_set<Collider*> seen;

    OverlapCollector(PhysicsWorld::Impl& impl, const btCollisionObject* p, int layerMask, bool hitTriggers)
        : m(impl), probe(p), mask(layerMask), triggers(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        PhysicsRecord* r = RecordOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return r && m.RecordMayMatch(*r, mask, triggers);
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // The probe may come as either object of the pair, so the other side's object and index
        // are picked by comparing with it.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        PhysicsRecord* r = RecordOf(other);
        if (!r) return 0;
        Collider* c = r->colliderAt(probeFirst ? index1 : index0);
        // The insertion comes last, so only matching colliders enter the set. A box touching at
        // four points is added once.
        if (c && PhysicsWorld::Impl::ColliderMatches(*c, mask, triggers) && seen.insert(c).second) found.push_back(c);
        return 0;
    }
};
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                                QueryTriggerInteraction triggers) {
    // One object returned from every path, so that the hit is made where the caller keeps it.
    std::optional<RaycastHit> out;
    Vector3 dir = Unit(direction);
    if (dir.sqrMagnitude() == 0 || !Finite(origin)) return out;
    auto& m = *impl_;
    // Pending changes go in first, because both the bounding box and the ray test read the Bullet
    // world.
    if (m.FlushPending()) Flush();
    float length = ReachLength(m.broadphase, origin, dir, maxDistance, 0);
    if (!(length > 0)) return out;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCollector cb(m, layerMask, HitTriggers(*this, triggers), nullptr);
    m.world->rayTest(from, to, cb);
    if (!cb.nearest.collider) return out;
    // With maxDistance 100 cut to a length of 12, a fraction of 0.25 means a distance of 3, not
    // 25.
    float distance = cb.nearest.fraction * length;
    FillHit(out.emplace(), cb.nearest.collider, origin + dir * distance, FromBt(cb.nearest.normal), distance);
    return out;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Vector3 dir = Unit(direction);
    if (dir.sqrMagnitude() == 0 || !Finite(origin)) return out;
    auto& m = *impl_;
    if (m.FlushPending()) Flush();
    float length = ReachLength(m.broadphase, origin, dir, maxDistance, 0);
    if (!(length > 0)) return out;
    std::vector<RayHit> hits;
    RayCollector cb(m, layerMask, HitTriggers(*this, triggers), &hits);
    m.world->rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
    // One hit per collider (a mesh reports each triangle it crosses): the nearest.
    std::unordered_map<Collider*, std::size_t> nearest;
    // Hits A 0.7, B 0.5, A 0.3 leave index 2 for A and 1 for B, so A is returned before B.
    for (std::size_t i = 0; i < hits.size(); ++i) {
        auto [it, added] = nearest.emplace(hits[i].collider, i);
        if (!added && hits[i].fraction < hits[it->second].fraction) it->second = i;
    }
    std::vector<std::size_t> order;
    for (auto& [c, i] : nearest) order.push_back(i);
    // The map's iteration order is unspecified. Equal fractions fall back to the order of the
    // reports, which makes the comparison a strict one.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return hits[a].fraction != hits[b].fraction ? hits[a].fraction < hits[b].fraction : a < b;
    });
    for (std::size_t i : order) {
        float distance = hits[i].fraction * length;
        out.push_back(MakeHit(hits[i].collider, origin + dir * distance, FromBt(hits[i].normal), distance));
    }
    return out;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                                   int layerMask, QueryTriggerInteraction triggers) {
    Vector3 dir = Unit(direction);
    if (dir.sqrMagnitude() == 0 || !Finite(origin) || !(radius > 0)) return std::nullopt;
    auto& m = *impl_;
    if (m.FlushPending()) Flush();
    float length = ReachLength(m.broadphase, origin, dir, maxDistance, radius);
    if (!(length > 0)) return std::nullopt;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    SweepCollector cb(m, layerMask, HitTriggers(*this, triggers));
    m.world->convexSweepTest(&sphere, from, to, cb, 0);
    if (!cb.collider) return std::nullopt;
    // This is how far the sphere's centre travels, not the distance to the contact point. A sphere
    // of radius 0.5 swept straight at a wall 3 units away gives about 2.5, with the point on the
    // wall.
    float distance = cb.m_closestHitFraction * length;
    return MakeHit(cb.collider, FromBt(cb.point), FromBt(cb.normal), distance);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
    // A radius of zero is allowed, unlike in SphereCast, and is raised below to a tiny sphere;
    // negative and NaN radii find nothing.
    if (!(radius >= 0) || !Finite(center)) return {};
    auto& m = *impl_;
    if (m.FlushPending()) Flush();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world and lives only for this call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector cb(m, &probe, layerMask, HitTriggers(*this, triggers));
    m.world->contactTest(&probe, cb);
    // A member is not moved implicitly on return; without std::move the vector would be copied.
    return std::move(cb.found);
}

// ---------------------------------------------------------------------------------------------------

Transform* RaycastHit::transform() const {
    // The body wins over the collider, so a hit on a child collider gives the transform of the
    // body's object.
    if (auto* rb = rigidbody.get()) return &rb->transform();
    if (auto* c = collider.get()) return &c->transform();
    return nullptr;
}

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::setGravity(Vector3 g) { PhysicsWorld::Get().setGravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
// Affects only queries made with UseGlobal.
void Physics::setQueriesHitTriggers(bool hit) { PhysicsWorld::Get().queriesHitTriggers = hit; }

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                           QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                              int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::Linecast(Vector3 start, Vector3 end, int layerMask, QueryTriggerInteraction triggers) {
    Vector3 d = end - start;
    float length = d.magnitude();
    // Guards the division below; points this close together, or a NaN length, give no hit.
    if (!(length > 1e-6f)) return std::nullopt;
    // The segment's length is the maximum distance, so nothing past the end is hit: from (0,0,0)
    // to (0,0,4) the cast runs along (0,0,1) for 4.
    return PhysicsWorld::Get().Raycast(start, d / length, length, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, layerMask, triggers);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    PhysicsWorld::Get().IgnoreCollision(a, b, ignore);
}

void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

}  // namespace engine
