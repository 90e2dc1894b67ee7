// Contacts and trigger overlaps: Bullet's manifolds become touching pairs tracked from step to step,
// and their enter, stay and exit callbacks go to the behaviours that hear them.
#include <algorithm>
#include <array>

#include "engine/core/Runtime.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
// Contact points further apart than this do not count as touching (the usual 1 cm contact offset).
constexpr float kContactOffset = 0.01f;

enum class EventKind { Enter, Stay, Exit };

// The callbacks, by trigger or contact and by event kind.
struct Callback {
    const char* name;
    void (*call)(Behaviour& b, Collider& other, const Collision* collision);
};
constexpr Callback kCallbacks[2][3] = {
    {{"OnTriggerEnter", [](Behaviour& b, Collider& o, const Collision*) { b.OnTriggerEnter(o); }},
     {"OnTriggerStay", [](Behaviour& b, Collider& o, const Collision*) { b.OnTriggerStay(o); }},
     {"OnTriggerExit", [](Behaviour& b, Collider& o, const Collision*) { b.OnTriggerExit(o); }}},
    {{"OnCollisionEnter", [](Behaviour& b, Collider&, const Collision* c) { b.OnCollisionEnter(*c); }},
     {"OnCollisionStay", [](Behaviour& b, Collider&, const Collision* c) { b.OnCollisionStay(*c); }},
     {"OnCollisionExit", [](Behaviour& b, Collider&, const Collision* c) { b.OnCollisionExit(*c); }}},
};

unsigned Heard(bool trigger) {
    return trigger ? Behaviour::PhysicsCallbacks::Trigger : Behaviour::PhysicsCallbacks::Collision;
}

// The body whose object's behaviours also hear a collider's contacts.
Rigidbody* HearingBody(const Collider& c) {
    if (Rigidbody* body = PhysicsWorld::Impl::BodyOf(c)) return body;
    return PhysicsWorld::Impl::RecordOf(c) ? nullptr : PhysicsWorld::Impl::ResolveBody(c, false);
}

// An event drawn up before any callback runs; its contact points are `count` points from `first` on
// in the points of its step.
struct PendingEvent {
    EventKind kind;
    bool trigger;
    Ref<Collider> a, b;
    std::size_t first = 0, count = 0;
    Vector3 va, vb;
};

// Fills `c` in for one side; `c` is made once per step (or per batch of exits) and filled anew for
// every side, so that its contact list keeps its room.
void FillCollision(Collision& c, Collider& self, Collider& other, const TouchingPair::Point* points, std::size_t count,
                   bool selfIsA, Vector3 vSelf, Vector3 vOther) {
    c.collider = &other;
    c.rigidbody = PhysicsWorld::Impl::BodyOf(other);
    c.gameObject = &other.sceneObject();
    c.relativeVelocity = vSelf - vOther;
    c.contacts.clear();
    c.contacts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TouchingPair::Point& p = points[i];
        c.contacts.push_back({p.point, selfIsA ? p.normal : -p.normal, p.separation, &self, &other});
    }
}

// Whether either side of a pair has a behaviour that hears its kind of event.
// No callback runs while the step's events are drawn up, so each collider is looked at once per step.
bool AnyoneHears(Collider& a, Collider& b, bool trigger, long long step) {
    unsigned want = Heard(trigger);
    return (PhysicsWorld::Impl::ReceiversOf(a, step).hears & want) ||
           (PhysicsWorld::Impl::ReceiversOf(b, step).hears & want);
}

// `live` tells whether an enter or stay still stands: a callback may have ended the pair (and sent
// its exit) since the event was queued. `points` are the points of the event's step; `collision` is
// the caller's to fill for each side.
template <class Live>
void Dispatch(const PendingEvent& e, const TouchingPair::Point* points, Collision& collision, Live&& live) {
    const Callback& callback = kCallbacks[e.trigger ? 0 : 1][static_cast<int>(e.kind)];
    for (int side = 0; side < 2; ++side) {
        Collider* self = (side == 0 ? e.a : e.b).get();
        Collider* other = (side == 0 ? e.b : e.a).get();
        if (!self || !other) return;
        if (e.kind != EventKind::Exit && !live()) return;
        const ReceiverCache& heard = PhysicsWorld::Impl::ReceiversOf(*self);
        if (!(heard.hears & Heard(e.trigger))) continue;
        // Copied: a callback may add or remove behaviours, which remakes the cache. A few fit on the
        // stack.
        constexpr std::size_t kFew = 4;
        std::array<Ref<Behaviour>, kFew> few;
        std::vector<Ref<Behaviour>> many;
        const std::size_t n = heard.receivers.size();
        Ref<Behaviour>* targets = few.data();
        if (n <= kFew) {
            std::copy(heard.receivers.begin(), heard.receivers.end(), few.begin());
        } else {
            many = heard.receivers;
            targets = many.data();
        }
        if (!e.trigger)
            FillCollision(collision, *self, *other, points + e.first, e.count, side == 0, side == 0 ? e.va : e.vb,
                          side == 0 ? e.vb : e.va);
        for (std::size_t k = 0; k < n; ++k) {
            Behaviour* b = targets[k].get();
            if (!b || !(b->physicsCallbacks() & Heard(e.trigger)) || !b->isActiveAndEnabled()) continue;
            Runtime::Guard(callback.name, *b, [&] { callback.call(*b, *other, e.trigger ? nullptr : &collision); });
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

Vector3 VelocityOf(const Collider& c) {
    PhysicsRecord* r = PhysicsWorld::Impl::RecordOf(c);
    if (!r || r->kind != PhysicsRecord::Kind::Body) return {};
    return r->velocityBeforeStep;
}

// Whether a collider's Bullet object rests (a sleeping body, a static collider): Bullet keeps the
// contacts between two resting objects as they were.
bool Resting(const Collider& c) {
    PhysicsRecord* r = PhysicsWorld::Impl::RecordOf(c);
    return r && r->inWorld && !r->object->isActive();
}

// Whether the cache still lists the components of the object, from position k on.
bool StillSeen(const ReceiverCache& cache, const SceneObject& o, std::size_t& k) {
    for (auto& c : o.components()) {
        // A Ref to a component that is gone reads as null, so a new one at its address never matches.
        if (k >= cache.seen.size() || cache.seen[k].get() != c.get()) return false;
        ++k;
    }
    return true;
}
}  // namespace

ReceiverCache& PhysicsWorld::Impl::ReceiversOf(Collider& collider, long long step) {
    if (!collider.receivers_) collider.receivers_ = std::make_unique<ReceiverCache>();
    ReceiverCache& cache = *collider.receivers_;
    if (step >= 0 && cache.checkedStep == step) return cache;
    cache.checkedStep = step;
    SceneObject& own = collider.sceneObject();
    Rigidbody* body = HearingBody(collider);
    const SceneObject* bodyObject =
        body && &body->sceneObject() != &own && own.IsChildOf(body->sceneObject()) ? &body->sceneObject() : nullptr;
    std::size_t k = 0;
    if (bodyObject == cache.bodyObject && StillSeen(cache, own, k) && (!bodyObject || StillSeen(cache, *bodyObject, k)) &&
        k == cache.seen.size())
        return cache;
    // The physics components themselves have nothing to hear.
    cache.seen.clear();
    cache.receivers.clear();
    cache.hears = 0;
    cache.bodyObject = bodyObject;
    auto add = [&](const SceneObject& o) {
        for (auto& c : o.components()) {
            cache.seen.emplace_back(c.get());
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !dynamic_cast<Collider*>(b) && !dynamic_cast<Rigidbody*>(b)) {
                cache.receivers.emplace_back(b);
                cache.hears |= b->physicsCallbacks();
            }
        }
    };
    add(own);
    if (bodyObject) add(*bodyObject);
    return cache;
}

void PhysicsWorld::Impl::EndPairs(const Collider& c, bool notify, const Collider* onlyWith) {
    std::vector<PendingEvent> exits;
    for (std::size_t i = 0; i < pairs.size();) {
        TouchingPair& p = pairs[i];
        bool involved = p.key.a == c.id() || p.key.b == c.id();
        if (involved && onlyWith) involved = p.key.a == onlyWith->id() || p.key.b == onlyWith->id();
        if (!involved) {
            ++i;
            continue;
        }
        if (notify && !p.fresh) exits.push_back({EventKind::Exit, p.trigger, p.a, p.b, 0, 0, {}, {}});
        RemovePairAt(*this, i);
    }
    Collision collision;
    for (auto& e : exits) Dispatch(e, nullptr, collision, [] { return true; });
}

void PhysicsWorld::Impl::ProcessContacts() {
    long long step = ++stepCount;
    // Nothing was awake before or after a quiet step, and every pair rests: Bullet touched no
    // contact, and the pairs stay as they were.
    if (lastPassQuiet && !awakeBefore && world->awake.empty() && pairsAtRest) return;
    GatherContacts(step);
    SendEvents(step);
}

TouchingPair* PhysicsWorld::Impl::PairFor(Collider& c0, Collider& c1, bool trigger) {
    // Children of one body may sit on layers that do not meet the other side.
    if (!LayerCollisionMatrix::Meet(c0.sceneObject().layer(), c1.sceneObject().layer())) return nullptr;
    if (IsIgnored(c0, c1)) return nullptr;
    PairKey key = PairKey::Of(c0, c1);
    auto it = pairIndex.find(key);
    if (it == pairIndex.end()) {
        TouchingPair fresh;
        fresh.key = key;
        bool c0First = c0.id() == key.a;
        fresh.a = c0First ? &c0 : &c1;
        fresh.b = c0First ? &c1 : &c0;
        fresh.trigger = trigger;
        it = pairIndex.emplace(key, pairs.size()).first;
        pairs.push_back(std::move(fresh));
    }
    return &pairs[it->second];
}

void PhysicsWorld::Impl::GatherContacts(long long step) {
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(i);
        int n = mf->getNumContacts();
        if (n == 0) continue;
        // Bullet leaves the contacts of two resting objects as they were; their pair stays (SendEvents).
        if (!mf->getBody0()->isActive() && !mf->getBody1()->isActive()) continue;
        PhysicsRecord* r0 = engine::RecordOf(mf->getBody0());
        PhysicsRecord* r1 = engine::RecordOf(mf->getBody1());
        if (!r0 || !r1) continue;
        bool triggerPair = r0->kind == PhysicsRecord::Kind::Trigger || r1->kind == PhysicsRecord::Kind::Trigger;
        TouchingPair* last = nullptr;  // the pair of the previous point, usually this point's too
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = mf->getContactPoint(j);
            float d = pt.getDistance();
            // A trigger counts an overlap; a contact also counts shapes within the contact offset.
            if (d > (triggerPair ? 0.0f : kContactOffset)) continue;
            Collider* c0 = r0->colliderAt(pt.m_index0);
            Collider* c1 = r1->colliderAt(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            TouchingPair* p = last && last->key == PairKey::Of(*c0, *c1) ? last : PairFor(*c0, *c1, triggerPair);
            if (!p) continue;
            last = p;
            if (p->seenStep != step) {
                p->seenStep = step;
                p->points.clear();
            }
            if (p->trigger) continue;
            // Bullet's normal points from body 1 toward body 0; ours from b toward a.
            Vector3 normal = FromBt(pt.m_normalWorldOnB);
            if (c0 != p->a.get()) normal = -normal;
            Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            p->points.push_back({point, normal, d});
        }
    }
}

void PhysicsWorld::Impl::SendEvents(long long step) {
    // Exits first (a body passing from one trigger into the next leaves before it enters), then
    // enters and stays in pair order. A pair nobody hears is only kept track of.
    std::vector<PendingEvent> events;
    std::vector<TouchingPair::Point> points;
    for (std::size_t i = 0; i < pairs.size();) {
        TouchingPair& p = pairs[i];
        p.resting = p.a && p.b && Resting(*p.a) && Resting(*p.b);
        if (p.resting) p.seenStep = step;
        if (p.seenStep == step && p.a && p.b) {
            ++i;
            continue;
        }
        if (!p.fresh && p.a && p.b && AnyoneHears(*p.a, *p.b, p.trigger, step))
            events.push_back({EventKind::Exit, p.trigger, p.a, p.b, 0, 0, {}, {}});
        RemovePairAt(*this, i);
    }
    bool atRest = events.empty();
    for (auto& p : pairs) {
        atRest = atRest && p.resting && !p.fresh;
        // Two resting sides stay as they were, and so do their receivers (looked at again as they wake).
        if (!(p.resting && !p.fresh)) p.heard = AnyoneHears(*p.a, *p.b, p.trigger, step);
        atRest = atRest && !p.heard;
        if (!p.heard) {
            // Its enter goes out to nobody: from here on it owes an exit like any other pair.
            p.fresh = false;
            continue;
        }
        const std::size_t first = points.size();
        if (!p.trigger) points.insert(points.end(), p.points.begin(), p.points.end());
        events.push_back({p.fresh ? EventKind::Enter : EventKind::Stay, p.trigger, p.a, p.b, first, points.size() - first,
                          VelocityOf(*p.a), VelocityOf(*p.b)});
    }
    pairsAtRest = atRest;
    Collision collision;
    for (auto& e : events) {
        PairKey key = e.a.get() && e.b.get() ? PairKey::Of(*e.a.get(), *e.b.get()) : PairKey{};
        auto live = [&] { return e.a.get() && e.b.get() && pairIndex.count(key) > 0; };
        // A pair owes an exit once its enter goes out, not before: one ended by an earlier callback
        // of this step sends neither.
        if (e.kind == EventKind::Enter && live()) pairs[pairIndex[key]].fresh = false;
        Dispatch(e, points.data(), collision, live);
    }
}

}  // namespace engine
