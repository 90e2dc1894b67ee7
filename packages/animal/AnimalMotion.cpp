// How the animal controller moves: the ground and water probes, teleports and turns, and the physics
// step of FixedUpdate with its tuning. The rest of Animal is in Animal.cpp.
#include "packages/animal/Animal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/terrain/Terrain.h"
#include "packages/animal/AIBrain.h"

namespace animal {
namespace {
using engine::Vector3;
using engine::RigidbodyConstraints;

// Casts for the ground and water start this far above the animal, so one that sank into a collider
// still finds its top face.
constexpr float kProbeHeight = 50.0f;
constexpr float kProbeDepth = 200.0f;
// Vertical catch-up speed limits (metres per second) when following the ground or the water surface.
constexpr float kGroundSnapSpeed = 20.0f;
constexpr float kSurfaceSnapSpeed = 3.0f;
// Upward speed an outside push (a rush) must add before the animal leaves the ground; contacts with
// obstacles add less.
constexpr float kLiftOff = 1.5f;
// A body this far under the ground is put back on it; less is contact jitter the solver settles itself.
constexpr float kSinkTolerance = 0.01f;
// A swimmer up to this far above the water surface is still in the water: the surface snap leaves it
// there, and a swimmer pushed over a small wave must not start falling.
constexpr float kSurfaceReach = 0.05f;
// A diver this far below its swimming depth is under water; less is bobbing at the surface, which must
// not flicker between swimming and diving.
constexpr float kDiveDepth = 0.3f;
// A falling animal lands only this close to the ground, so it comes all the way down instead of being
// caught by the step-down reach in mid-air.
constexpr float kLandingTolerance = 0.05f;
// Degrees per second it turns at when its set has no gear (the gears' own default).
constexpr float kDefaultTurnRate = 240.0f;
// A wish this small is stick noise, not a wish to move.
constexpr float kMinThrottle = 0.01f;
// Where the next spot is tested for water too deep or ground it cannot walk: this many steps ahead, so
// a fast animal stops at the edge instead of one step past it.
constexpr float kLookAheadSteps = 4.0f;
// Climbing, sinking and diving run at least this fast (metres per second), so an animal in its slowest
// gear, or standing, can still go up and down.
constexpr float kMinClimbSpeed = 1.0f;
// A flier stays this far above the ground: its body would otherwise touch it, and touching the ground
// is a landing the player did not ask for.
constexpr float kFlightClearance = 0.5f;
// A diver stays this far above the lake floor, so its body does not scrape and catch on it.
constexpr float kFloorClearance = 0.2f;
// A downward wish beyond this makes a swimmer dive; less is stick noise.
constexpr float kDiveWish = 0.1f;
// Below this horizontal speed squared (0.1 m/s) an animal on the ground stands.
constexpr float kStandingSpeedSqr = 0.01f;
// Nearer than this squared (1 mm) a point is where the animal stands: it gives no direction to face.
constexpr float kSamePointSqr = 1e-6f;
// A rotation that changes less than this (degrees) is not written back: each write resets the body.
constexpr float kTurnEpsilon = 0.01f;

float yawTowards(Vector3 direction) { return std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg; }

// The vertical speed that brings the animal to `height` by the end of the step.
float speedTo(float height, const Vector3& pos, float dt) { return (height - pos.y) / dt; }

float deltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace

void Animal::SetMovement(Vector3 wish) {
    const float m = wish.magnitude();
    wish_ = m > 1.0f ? wish / m : wish;
}

Vector3 Animal::bodyPosition() const { return rb ? rb->position() : transform().position(); }

void Animal::placeBody(Vector3 p) {
    if (rb) rb->setPosition(p);
    else transform().setPosition(p);
}

void Animal::Teleport(Vector3 position) {
    const Probe there = probe(position);
    if (there.ground && position.y < *there.ground) position.y = *there.ground;
    placeBody(position);
    velocity_ = {};
    verticalSpeed_ = 0;
    if (rb && !rb->isKinematic()) rb->setVelocity({});
    // A teleported animal (a pooled creature placed anew) wanders around where it now is.
    if (auto* brain = sceneObject().GetComponentInChildren<AIBrain>(true)) brain->home = position;
}

void Animal::FaceTowards(Vector3 point) {
    Vector3 d = point - bodyPosition();
    d.y = 0;
    if (d.sqrMagnitude() < kSamePointSqr) return;
    if (rb && (rb->constraints() & RigidbodyConstraints::FreezeRotationY)) return;
    const engine::Quaternion q = engine::Quaternion::Euler(0, yawTowards(d), 0);
    if (rb) rb->setRotation(q);
    else transform().setRotation(q);
}

std::optional<float> Animal::GroundHeight(Vector3 p) const {
    if (engine::Ref<engine::Terrain> terrain = engine::Terrain::activeTerrain(); terrain && terrain->terrainData()) {
        const Vector3 corner = terrain->GetPosition();
        const Vector3 size = terrain->terrainData()->size();
        if (p.x >= corner.x && p.x <= corner.x + size.x && p.z >= corner.z && p.z <= corner.z + size.z)
            return terrain->SampleHeight(p) + corner.y;
    }
    auto hit = engine::Physics::Raycast(Vector3{p.x, p.y + kProbeHeight, p.z}, Vector3::down(), kProbeDepth,
                                        groundLayers, engine::QueryTriggerInteraction::Ignore);
    if (hit) return hit->point.y;
    return std::nullopt;
}

namespace {
// The colliders on the water layers, shared by every animal: water volumes are few and stay put, so
// an animal asks the physics world again only when one entered or left it.
struct WaterVolumes {
    const engine::PhysicsWorld* world = nullptr;
    int mask = 0;
    std::uint64_t version = 0;
    std::vector<engine::Ref<engine::Collider>> colliders;

    const std::vector<engine::Ref<engine::Collider>>& of(int layers) {
        const engine::PhysicsWorld& w = engine::PhysicsWorld::Get();
        const std::uint64_t v = w.CollidersOnLayersVersion(layers);
        if (&w != world || layers != mask || v != version) {
            world = &w, mask = layers, version = v;
            colliders.clear();
            for (engine::Collider* c : w.CollidersOnLayers(layers)) colliders.emplace_back(c);
        }
        return colliders;
    }
};

// True when some water volume's box lies under the probe's reach at p: only then can the probe's ray
// find a water surface, and the ray (through every body along it) is cast.
bool WaterUnder(Vector3 p, int layers, float top, float bottom) {
    // A centimetre around the boxes keeps the test from ever being stricter than the ray.
    constexpr float kMargin = 0.01f;
    static WaterVolumes volumes;
    for (const auto& ref : volumes.of(layers)) {
        const engine::Collider* c = ref.get();
        if (!c) continue;
        const engine::Bounds b = c->bounds();
        const Vector3 lo = b.min() - Vector3{kMargin, kMargin, kMargin}, hi = b.max() + Vector3{kMargin, kMargin, kMargin};
        if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z && hi.y >= bottom && lo.y <= top) return true;
    }
    return false;
}
}  // namespace

std::optional<float> Animal::WaterLevel(Vector3 p) const {
    if (waterLayers == 0) return std::nullopt;
    if (!WaterUnder(p, waterLayers, p.y + kProbeHeight, p.y + kProbeHeight - kProbeDepth)) return std::nullopt;
    auto hit = engine::Physics::Raycast(Vector3{p.x, p.y + kProbeHeight, p.z}, Vector3::down(), kProbeDepth,
                                        waterLayers, engine::QueryTriggerInteraction::Collide);
    if (!hit) return std::nullopt;
    return hit->point.y;
}

Animal::Probe Animal::probe(Vector3 p) const {
    Probe r;
    r.ground = GroundHeight(p);
    r.water = WaterLevel(p);
    if (r.water && r.ground && *r.water <= *r.ground) r.water.reset();
    return r;
}

bool Animal::allowedAt(const Probe& there) const {
    if (canFly_ && flying_) return true;
    return there.depth() > wadeDepth ? canSwim_ : canWalk_;
}

void Animal::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    if (dt <= 0) return;
    MoveStep step = senseStep(dt);
    step.next = chooseState(step);
    steer(step);
    step.vy = verticalSpeed(step);
    move(step);
    updateAnimator(step);
}

Animal::MoveStep Animal::senseStep(float dt) {
    MoveStep s;
    s.dt = dt;
    s.pos = bodyPosition();
    s.here = probe(s.pos);
    // Whatever pushed it (a collision, a teleport off the map edge), it never stays under the ground.
    if (s.here.ground && s.pos.y < *s.here.ground - kSinkTolerance) {
        s.pos.y = *s.here.ground;
        placeBody(s.pos);
        verticalSpeed_ = std::max(0.0f, verticalSpeed_);
    }
    s.dead = state_ == StateID::Death;
    s.deep = s.here.water && s.here.depth() > wadeDepth;
    s.surface = s.here.water ? *s.here.water - swimDepth : s.pos.y;
    // An outside force (a rush, a hit) shows as body speed we did not give it.
    if (rb && !rb->isKinematic()) s.pushed = rb->velocity().y - velocity_.y;
    return s;
}

int Animal::chooseState(const MoveStep& s) const {
    if (s.dead) return state_;
    if (flying_ && canFly_) return StateID::Fly;
    if (s.deep && canSwim_ && s.pos.y <= *s.here.water + kSurfaceReach)
        return canDive_ && s.pos.y < s.surface - kDiveDepth ? StateID::Underwater : StateID::Swim;
    const bool nearGround = s.here.ground && s.pos.y <= *s.here.ground + stepDown;
    // A falling animal comes all the way down before it walks; a push upward lifts it off.
    const bool landed = state_ != StateID::Fall || s.pos.y <= *s.here.ground + kLandingTolerance;
    if (nearGround && s.pushed < kLiftOff && landed) return StateID::Locomotion;
    return StateID::Fall;
}

void Animal::steer(MoveStep& s) {
    s.rotation = rb ? rb->rotation() : transform().rotation();
    s.set = setFor(s.next);
    s.speed = speedOf(s.set);
    s.gear = gearOf(s.set);
    s.constraints = rb ? rb->constraints() : 0;
    const Vector3 wishFlat{wish_.x, 0, wish_.z};
    const float throttle = std::min(1.0f, wishFlat.magnitude());
    if (s.dead || throttle <= kMinThrottle) return;

    if (!(s.constraints & RigidbodyConstraints::FreezeRotationY)) {
        float yaw = s.rotation.eulerAngles().y;
        const float turn = (s.gear ? s.gear->rotation : kDefaultTurnRate) * s.dt;
        yaw += std::clamp(deltaAngle(yaw, yawTowards(wishFlat)), -turn, turn);
        s.rotation = engine::Quaternion::Euler(0, yaw, 0);
    }
    const Vector3 facing = s.rotation * Vector3::forward();
    const Vector3 ahead = Vector3{facing.x, 0, facing.z}.normalized();
    // It moves along its facing, as much as that points along the wish: it turns before it walks.
    const float along = std::max(0.0f, Vector3::Dot(ahead, wishFlat.normalized()));
    // Attacks and actions are played standing.
    const float modeFactor = activeMode_ != 0 ? 0.0f : 1.0f;
    s.horizontal = ahead * (s.speed * throttle * along * modeFactor);
    if (s.horizontal.sqrMagnitude() > 0 && !allowedAt(probe(s.pos + s.horizontal * (s.dt * kLookAheadSteps))))
        s.horizontal = {};
}

float Animal::verticalSpeed(const MoveStep& s) {
    switch (s.next) {
        case StateID::Fly: return flyVertical(s);
        case StateID::Swim: return swimVertical(s);
        case StateID::Underwater: return underwaterVertical(s);
        case StateID::Fall: return fallVertical(s);
        case StateID::Death: return deathVertical(s);
        default: return groundVertical(s);
    }
}

float Animal::climbSpeed(const MoveStep& s) const { return wish_.y * std::max(s.speed, kMinClimbSpeed); }

float Animal::flyVertical(const MoveStep& s) const {
    float vy = climbSpeed(s);
    if (s.here.ground && s.pos.y + vy * s.dt < *s.here.ground + kFlightClearance)
        vy = speedTo(*s.here.ground + kFlightClearance, s.pos, s.dt);
    return vy;
}

float Animal::swimVertical(const MoveStep& s) const {
    if (canDive_ && wish_.y < -kDiveWish) return climbSpeed(s);
    return std::clamp(speedTo(s.surface, s.pos, s.dt), -kSurfaceSnapSpeed, kSurfaceSnapSpeed);
}

float Animal::underwaterVertical(const MoveStep& s) const {
    float vy = climbSpeed(s);
    if (s.pos.y + vy * s.dt > s.surface) vy = speedTo(s.surface, s.pos, s.dt);
    if (s.here.ground && s.pos.y + vy * s.dt < *s.here.ground + kFloorClearance)
        vy = speedTo(*s.here.ground + kFloorClearance, s.pos, s.dt);
    return vy;
}

float Animal::fallVertical(const MoveStep& s) {
    verticalSpeed_ = rb && !rb->isKinematic() ? rb->velocity().y : verticalSpeed_;
    if (!rb || !rb->useGravity()) verticalSpeed_ -= gravity * s.dt;
    float vy = verticalSpeed_;
    if (s.here.ground && s.pos.y + vy * s.dt <= *s.here.ground) vy = speedTo(*s.here.ground, s.pos, s.dt);
    if (s.deep && canSwim_ && s.pos.y + vy * s.dt < s.surface) vy = std::max(vy, speedTo(s.surface, s.pos, s.dt));
    return vy;
}

float Animal::deathVertical(const MoveStep& s) const {
    // A corpse whose body has gravity sinks or falls; otherwise it stays where it died.
    float vy = rb && rb->useGravity() && !rb->isKinematic() ? rb->velocity().y : 0.0f;
    if (s.here.ground && s.pos.y + vy * s.dt <= *s.here.ground) vy = speedTo(*s.here.ground, s.pos, s.dt);
    return vy;
}

float Animal::groundVertical(const MoveStep& s) const {
    if (!s.here.ground) return 0;
    return std::clamp(speedTo(*s.here.ground, s.pos, s.dt), -kGroundSnapSpeed, kGroundSnapSpeed);
}

void Animal::move(MoveStep& s) {
    if (s.next != StateID::Fall) verticalSpeed_ = s.vy;
    if (s.next == StateID::Locomotion && s.horizontal.sqrMagnitude() < kStandingSpeedSqr) s.next = StateID::Idle;
    grounded_ = s.next == StateID::Idle || s.next == StateID::Locomotion;

    Vector3 velocity{s.horizontal.x, s.vy, s.horizontal.z};
    if (s.constraints & RigidbodyConstraints::FreezePositionX) velocity.x = 0;
    if (s.constraints & RigidbodyConstraints::FreezePositionY) velocity.y = 0;
    if (s.constraints & RigidbodyConstraints::FreezePositionZ) velocity.z = 0;
    applyMotion(velocity, s.rotation, s.dt);
    // Distance counts over the ground and through water, not through the air.
    if (grounded_ || s.next == StateID::Swim || s.next == StateID::Underwater)
        travelled_ += Vector3{velocity.x, 0, velocity.z}.magnitude() * s.dt;
    if (!s.dead) setState(s.next);
}

void Animal::updateAnimator(const MoveStep& s) {
    if (!animator) return;
    // The forward blend follows the gear, scaled down by how much of the gear's speed is used.
    const float blend = s.gear && s.speed > 0 ? s.gear->Vertical * (s.horizontal.magnitude() / s.speed) : 0.0f;
    animator->SetFloat("Vertical", blend);
    animator->SetBool("Grounded", grounded_);
}

void Animal::applyMotion(Vector3 velocity, engine::Quaternion rotation, float dt) {
    velocity_ = velocity;
    if (!rb) {
        transform().setPosition(transform().position() + velocity * dt);
        transform().setRotation(rotation);
        return;
    }
    if (rb->isKinematic()) {
        rb->MovePosition(rb->position() + velocity * dt);
        rb->MoveRotation(rotation);
        return;
    }
    rb->setVelocity(velocity);
    rb->setAngularVelocity({});
    if (!(rb->constraints() & RigidbodyConstraints::FreezeRotationY) &&
        engine::Quaternion::Angle(rb->rotation(), rotation) > kTurnEpsilon)
        rb->setRotation(rotation);
}

}  // namespace animal
