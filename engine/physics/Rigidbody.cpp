/*
 * Forwards a component's settings, velocities, forces and poses to its Bullet body, which exists
 * only while record_ is set. Without a record, setters keep the value in members and getters
 * answer from those members or the transform. Forces cannot be kept that way, so they first flush
 * the world to obtain a record. Bullet places a body at its centre of mass while the transform
 * holds the object's origin, so poses are shifted by the rotated centre on the way in and out.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // world_ is already null here if the world was destroyed first, since its teardown clears the
    // pointer on registered bodies.
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::setMass(float mass) {
    mass = std::max(mass, 1e-7f);
    if (mass == mass_) return;
    mass_ = mass;
    // For a kinematic body the mass is only stored; Bullet's copy is left alone.
    if (!record_ || isKinematic_) return;
    ApplyMass(*record_->rigid(), mass_, false, !record_->children.empty());
}

void Rigidbody::setUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    if (!record_) return;
    // A kinematic body gets no gravity, whatever the flag says.
    ApplyGravity(*record_->rigid(), use && !isKinematic_, world_->gravity());
    record_->rigid()->activate(true);
    if (world_) world_->BodyWoken();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (world_) world_->BodyChanged(*this);
}

void Rigidbody::setConstraints(int mask) {
    constraints_ = mask;
    if (record_) ApplyConstraints(*record_->rigid(), mask);
}

Vector3 Rigidbody::velocity() const {
    if (!record_) return pendingVelocity_;
    return FromBt(record_->rigid()->getLinearVelocity());
}

void Rigidbody::setVelocity(Vector3 v) {
    // The product is per component, so constraints apply before the value is stored or sent, and a
    // pending velocity reads back already masked.
    Vector3 masked = FromBt(ToBt(v) * LinearFactor(constraints_));
    if (!record_) {
        pendingVelocity_ = masked;
        return;
    }
    btRigidBody* body = record_->rigid();
    body->setLinearVelocity(ToBt(masked));
    // Setting zero does not wake a sleeping body.
    if (masked.sqrMagnitude() > 0) body->activate(true);
    if (world_) world_->BodyWoken();
}

Vector3 Rigidbody::angularVelocity() const {
    if (!record_) return pendingAngularVelocity_;
    return FromBt(record_->rigid()->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    Vector3 masked = FromBt(ToBt(w) * AngularFactor(constraints_));
    if (!record_) {
        pendingAngularVelocity_ = masked;
        return;
    }
    btRigidBody* body = record_->rigid();
    body->setAngularVelocity(ToBt(masked));
    if (masked.sqrMagnitude() > 0) body->activate(true);
    if (world_) world_->BodyWoken();
}

Vector3 Rigidbody::centerOfMass() const {
    // Flushing can create the record, whose centre then takes precedence over the explicit or
    // automatic one.
    if (world_ && !record_) world_->Flush();
    if (record_) return record_->centerOfMass;
    return explicitCenterOfMass_.value_or(autoCenterOfMass_);
}

void Rigidbody::setCenterOfMass(Vector3 local) {
    explicitCenterOfMass_ = local;
    if (world_) world_->BodyChanged(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (world_ && !record_) world_->Flush();
    if (record_) return FromBt(record_->rigid()->getWorldTransform().getOrigin());
    // The offset is rotated but not scaled.
    return transform().TransformPoint(Vector3{}) + transform().rotation() * centerOfMass();
}

Vector3 Rigidbody::position() const {
    if (!record_) return transform().position();
    const btTransform& t = record_->rigid()->getWorldTransform();
    // With centre (0,1,0), no rotation and Bullet's origin at (2,6,0), the object is at (2,5,0).
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * record_->centerOfMass;
}

void Rigidbody::setPosition(Vector3 p) {
    transform().setPosition(p);
    if (!record_) return;
    btRigidBody* body = record_->rigid();
    Quaternion q = FromBt(body->getWorldTransform().getRotation());
    btTransform t = ToBt(p + q * record_->centerOfMass, q);
    body->setWorldTransform(t);
    // The interpolation pose and the motion state must match the new pose, or Bullet could carry
    // on from the old one.
    body->setInterpolationWorldTransform(t);
    record_->motion->pose = t;
    body->activate(true);
    if (world_) world_->BodyWoken();
    // Read back from the transform rather than copied from p, so the next comparison sees exactly
    // what the transform reports and takes this for our own write.
    syncedPosition_ = transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (!record_) return transform().rotation();
    return FromBt(record_->rigid()->getWorldTransform().getRotation());
}

void Rigidbody::setRotation(Quaternion q) {
    // Taken before anything turns, because it depends on the body's current rotation. The object
    // thus pivots about its own origin: at (2,5,0) with centre (0,1,0), half a turn about z moves
    // Bullet's origin from (2,6,0) to (2,4,0).
    Vector3 p = position();
    q = q.Normalized();
    transform().setRotation(q);
    if (!record_) return;
    btRigidBody* body = record_->rigid();
    btTransform t = ToBt(p + q * record_->centerOfMass, q);
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    record_->motion->pose = t;
    body->activate(true);
    if (world_) world_->BodyWoken();
    syncedRotation_ = transform().rotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_) return;
    // A body added since the last step gets its Bullet object now, so that it can be pushed at once.
    if (world_ && !record_) world_->Flush();
    // Still no record after the flush: the force is dropped, not queued.
    if (!record_) return;
    btRigidBody* body = record_->rigid();
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(f); break;
        // Bullet divides by mass, so multiplying first cancels it: acceleration 2 on mass 4 is
        // sent as force 8.
        case ForceMode::Acceleration: body->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: body->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses Bullet's own axis factor, so it is applied
            // here.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    body->activate(true);
    if (world_) world_->BodyWoken();
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_) return;
    // A body added since the last step gets its Bullet object now, so that it can be pushed at once.
    if (world_ && !record_) world_->Flush();
    if (!record_) return;
    btRigidBody* body = record_->rigid();
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body->applyTorque(t); break;
        case ForceMode::Acceleration:
            // Applied at once as one fixed step's worth of velocity, which avoids the inertia
            // tensor: 10 rad/s² over a 0.02 s step adds 0.2 rad/s.
            body->setAngularVelocity(body->getAngularVelocity() +
                                     t * Runtime::Current().time().fixedDeltaTime * body->getAngularFactor());
            break;
        case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
    if (world_) world_->BodyWoken();
}

void Rigidbody::MovePosition(Vector3 p) {
    // Only the target is recorded; a later call before it is used replaces it.
    movePosition_ = p;
    if (record_) record_->object->activate(true);
    if (world_) world_->BodyWoken();
}

void Rigidbody::MoveRotation(Quaternion q) {
    moveRotation_ = q.Normalized();
    if (record_) record_->object->activate(true);
    if (world_) world_->BodyWoken();
}

void Rigidbody::Sleep() {
    if (!record_) {
        // IsSleeping reports this request until a record exists.
        wantsSleep_ = true;
        return;
    }
    if (isKinematic_) return;
    btRigidBody* body = record_->rigid();
    // Changing the activation state leaves velocities untouched, so without clearing them the body
    // would resume its old motion on waking.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // The forced call also overrides states that the ordinary setter refuses to leave, such as
    // disabled deactivation.
    body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // Cancels a pending sleep even when there is no record to wake.
    wantsSleep_ = false;
    if (!record_ || isKinematic_) return;
    record_->rigid()->forceActivationState(ACTIVE_TAG);
    // Also resets Bullet's deactivation timer, so the body does not doze off again on time already
    // counted.
    record_->rigid()->activate(true);
    if (world_) world_->BodyWoken();
}

bool Rigidbody::IsSleeping() const {
    if (!record_) return wantsSleep_;
    // A body that merely wants to deactivate still counts as awake.
    return record_->object->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
