// Poses between the transforms and Bullet: before a step, what moved is read from the transforms;
// after it, the dynamic bodies Bullet moved are written back.
#include <algorithm>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Using the chain instead of world poses keeps the result exact from step to step, so an unmoved child
// never looks moved.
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

// Places a static collider or a trigger where its transform now puts it.
void PhysicsWorld::Impl::SyncStandalone(PhysicsRecord& r) {
    auto& m = *this;
    Collider& c = *r.children.front();
    if (c.transform().lossyScale() != c.builtScale_ || c.shapeOutdated()) {
        m.QueueCollider(c);
        return;
    }
    Vector3 p;
    Quaternion q;
    c.shapePose(p, q);
    if (p == r.position && q == r.rotation) return;
    r.position = p;
    r.rotation = q;
    r.object->setWorldTransform(ToBt(p, q));
    m.world->updateSingleAabb(r.object.get());
    if (r.kind == PhysicsRecord::Kind::Static) m.WakePartners(c);
}

// Follows a body's colliders that moved on it; true when one did. A collider rescaled, or moved in the
// hierarchy away from the body (or under a nearer one), is queued to be attached anew.
bool PhysicsWorld::Impl::SyncChildren(PhysicsRecord& r) {
    auto& m = *this;
    Rigidbody& rb = *r.body;
    SceneObject& obj = rb.sceneObject();
    const Vector3 bodyScale = obj.transform().lossyScale();
    bool moved = false;
    for (std::size_t i = 0; i < r.children.size() && i < r.childPoses.size(); ++i) {
        Collider* c = r.children[i];
        Vector3 lp;
        Quaternion lq;
        if (&c->sceneObject() == &obj) {
            // On the body's own object: always this body's, and placed by its offset alone.
            if (bodyScale != c->builtScale_) {
                m.QueueCollider(*c);
                continue;
            }
            lp = Vector3::Scale(bodyScale, c->shapeOffset());
            lq = Quaternion::identity();
        } else {
            if (c->transform().lossyScale() != c->builtScale_ || PhysicsWorld::Impl::ResolveBody(*c, true) != &rb) {
                m.QueueCollider(*c);
                continue;
            }
            RelativePose(c->sceneObject(), c->shapeOffset(), obj, lp, lq);
        }
        if (lp == r.childPoses[i].first && lq == r.childPoses[i].second) continue;
        r.childPoses[i] = {lp, lq};
        if (r.direct) {
            // Off its centre now: it needs the compound after all.
            r.rebuild = true;
            m.pendingRebuild = true;
            continue;
        }
        r.compound->updateChildTransform(static_cast<int>(i), ToBt(lp - r.centerOfMass, lq), false);
        moved = true;
    }
    if (moved) {
        r.compound->recalculateLocalAabb();
        r.rigid()->activate(true);
    }
    return moved;
}

// Reads a body's pose from its transform (a teleport) or from MovePosition/MoveRotation.
void PhysicsWorld::Impl::SyncBody(PhysicsRecord& r, bool stepping) {
    auto& m = *this;
    Rigidbody& rb = *r.body;
    btRigidBody* body = r.rigid();
    Transform& tf = rb.sceneObject().transform();
    bool childMoved = SyncChildren(r);
    Vector3 tp = tf.position();
    Quaternion tq = tf.rotation();
    bool moving = stepping && (rb.movePosition_ || rb.moveRotation_);
    Vector3 p = moving ? rb.movePosition_.value_or(tp) : tp;
    Quaternion q = moving ? rb.moveRotation_.value_or(tq) : tq;
    if (moving) {
        rb.movePosition_.reset();
        rb.moveRotation_.reset();
    }
    if (rb.isKinematic_) {
        btTransform t = ToBt(p + q * r.centerOfMass, q);
        // Bullet derives the kinematic body's velocity from its last pose and this one.
        r.motion->pose = t;
        r.appliedMove = r.appliedMove || moving;
        if (!stepping) {
            body->setWorldTransform(t);
            body->setInterpolationWorldTransform(t);
            m.world->updateSingleAabb(body);
        }
        return;
    }
    bool teleported = tp != rb.syncedPosition_ || tq != rb.syncedRotation_;
    if (!teleported && !moving) {
        if (childMoved) m.world->updateSingleAabb(body);
        return;
    }
    btTransform t = ToBt(p + q * r.centerOfMass, q);
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    body->activate(true);
    m.world->updateSingleAabb(body);
    // The transform follows a MovePosition now, so that it is not taken for a teleport later.
    if (moving) tf.SetPositionAndRotation(p, q);
    rb.syncedPosition_ = tf.position();
    rb.syncedRotation_ = tf.rotation();
}

std::uint64_t PhysicsWorld::Impl::PoseStampOf(const PhysicsRecord& r) {
    const SceneObject* bodyObject = r.kind == PhysicsRecord::Kind::Body ? &r.body->sceneObject() : nullptr;
    std::uint64_t stamp = bodyObject ? bodyObject->transform().chainChangeStamp() : 0;
    for (const Collider* c : r.children)
        if (&c->sceneObject() != bodyObject) stamp = std::max(stamp, c->transform().chainChangeStamp());
    return stamp;
}

// Whether nothing the pose pass reads can have changed since the last quiet pass.
bool PhysicsWorld::Impl::PosesUnchanged() const {
    if (!quiet || quietStamp != Transform::latestChangeStamp() || quietEpoch != poseEpoch || !shapeless.empty())
        return false;
    for (const PhysicsRecord* r : quietStandalone)
        if (r->children.front()->shapeOutdated()) return false;
    return true;
}

void PhysicsWorld::Impl::SyncPoses(bool stepping) {
    for (Collider* c : shapeless)
        if (c->shapeOutdated()) QueueCollider(*c);
    lastPassQuiet = PosesUnchanged();
    if (lastPassQuiet) return;
    bool everyStep = false, readAny = false;
    quietStandalone.clear();
    for (std::size_t ri = 0; ri < records.size(); ++ri) {
        PhysicsRecord& r = *records[ri];
        // Nothing moved, was scaled, changed parent or layer since the last read: a sleeping body or a
        // static collider left alone. Kinematic bodies take their pose every step, and a body told to
        // move has a move to apply.
        const bool readsEveryStep = r.kind == PhysicsRecord::Kind::Body &&
                                    (!r.dynamicBody || r.body->movePosition_ || r.body->moveRotation_);
        everyStep = everyStep || readsEveryStep;
        if (r.kind != PhysicsRecord::Kind::Body) quietStandalone.push_back(&r);
        const std::uint64_t stamp = PoseStampOf(r);
        if (!readsEveryStep && r.poseStamp != 0 && stamp == r.poseStamp &&
            (r.kind == PhysicsRecord::Kind::Body || !r.children.front()->shapeOutdated()))
            continue;
        readAny = true;
        // An object moved to another layer has its pairs filtered anew.
        UpdateLayers(r, true);
        if (r.kind != PhysicsRecord::Kind::Body) SyncStandalone(r);
        else SyncBody(r, stepping);
        // Records queued for a rebuild above are read again once built.
        if (records.size() > ri && records[ri].get() == &r && !r.rebuild) r.poseStamp = PoseStampOf(r);
    }
    // The next pass may be skipped while no transform changes and nothing else asks for one. A pass
    // that left work queued (a rebuild) is followed by a full one: the queue moves the epoch.
    // A pass that read something may have woken a body (a teleport): the one after it is full too.
    quiet = !everyStep && !readAny;
    quietStamp = Transform::latestChangeStamp();
    quietEpoch = poseEpoch;
    // Not yet stepped with what was read here: the passes around the step look at every body.
    lastPassQuiet = false;
}

void PhysicsWorld::Impl::WriteBack() {
    for (PhysicsRecord* rp : world->awake) {
        PhysicsRecord& r = *rp;
        btRigidBody* body = r.rigid();
        // Read from the record, so that a sleeping body's own components are not touched.
        if (!r.dynamicBody) {
            if (!r.appliedMove) continue;
            r.appliedMove = false;
        } else if (!body->isActive()) {
            continue;
        }
        Rigidbody& rb = *r.body;
        const btTransform& t = rb.isKinematic_ ? r.motion->pose : body->getWorldTransform();
        Quaternion q = FromBt(t.getRotation()).Normalized();
        Vector3 p = FromBt(t.getOrigin()) - q * r.centerOfMass;
        Transform& tf = rb.sceneObject().transform();
        tf.SetPositionAndRotation(p, q);
        rb.syncedPosition_ = tf.position();
        rb.syncedRotation_ = tf.rotation();
    }
}

void PhysicsWorld::Impl::PrepareBody(PhysicsRecord& r, float dt) {
    btRigidBody* body = r.rigid();
    r.velocityBeforeStep = FromBt(body->getLinearVelocity());
    if (!r.dynamicBody || !body->isActive()) return;
    if (r.body->drag > 0) body->setLinearVelocity(body->getLinearVelocity() / (1.0f + r.body->drag * dt));
    if (r.body->angularDrag > 0)
        body->setAngularVelocity(body->getAngularVelocity() / (1.0f + r.body->angularDrag * dt));
}

void PhysicsWorld::Impl::PrepareBodies(float dt) {
    // In a quiet step only the bodies awake after the last step can have a velocity or be woken:
    // anything else that wakes a body moves the epoch, and the pose pass is not quiet then.
    // A body that fell asleep takes up its resting velocity once more.
    std::vector<PhysicsRecord*>& fell = world->fellAsleep;
    if (lastPassQuiet) {
        awakeBefore = !world->awake.empty() || !fell.empty();
        for (PhysicsRecord* r : world->awake) PrepareBody(*r, dt);
        for (PhysicsRecord* r : fell) PrepareBody(*r, dt);
        fell.clear();
        return;
    }
    fell.clear();
    awakeBefore = true;
    for (auto& rp : records)
        if (rp->kind == PhysicsRecord::Kind::Body) PrepareBody(*rp, dt);
}

}  // namespace engine
