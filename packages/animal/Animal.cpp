#include "packages/animal/Animal.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Collider.h"
#include "packages/animal/AIBrain.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/terrain/Terrain.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "packages/animal/AttackTrigger.h"
#include "packages/animal/Stats.h"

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

const Ability* Mode::Ability_Get(int index) const {
    for (auto& a : Abilities)
        if (a.Index == index) return &a;
    return nullptr;
}

void Animal::Awake() {
    if (!rb) rb = sceneObject().GetComponent<engine::Rigidbody>();
    if (!animator) animator = sceneObject().GetComponentInChildren<engine::Animator>(true);
    stats_ = sceneObject().GetComponent<Stats>();
    if (groundLayers == 0) groundLayers = engine::LayerMask::GetMask({"Default", "WalkLayer"});
    if (waterLayers == 0) waterLayers = engine::LayerMask::GetMask({"Water"});
    for (auto* t : sceneObject().GetComponentsInChildren<AttackTrigger>(true)) {
        triggers_.emplace_back(t);
        t->setEnabled(false);
    }
    canWalk_ = SpeedSet_Get(SpeedSetName::Ground) != nullptr;
    canSwim_ = SpeedSet_Get(SpeedSetName::Swim) != nullptr || SpeedSet_Get(SpeedSetName::Underwater) != nullptr;
    canDive_ = SpeedSet_Get(SpeedSetName::Underwater) != nullptr;
    canFly_ = SpeedSet_Get(SpeedSetName::Fly) != nullptr;
    if (!canWalk_ && !canSwim_ && !canFly_)
        engine::Log::Warning("Animal: " + sceneObject().name() + " has no speed set it can move with");
}

void Animal::OnEnable() {
    verticalSpeed_ = 0;
    setTerrainContact(false);
}

void Animal::setTerrainContact(bool contact) {
    // While the controller runs it keeps the animal on the terrain itself: a body that also touched the
    // heightfield would be shoved up every slope. Without the controller the body lies on it again.
    if (!rb) return;
    for (engine::Terrain* terrain : engine::Terrain::activeTerrains()) {
        auto* ground = terrain->sceneObject().GetComponent<engine::TerrainCollider>();
        if (!ground) continue;
        for (engine::Collider* c : sceneObject().GetComponentsInChildren<engine::Collider>(true))
            if (!c->isTrigger()) engine::Physics::IgnoreCollision(*c, *ground, !contact);
    }
}

void Animal::OnDisable() {
    setTerrainContact(true);
    endMode();
    velocity_ = {};
    if (rb && !rb->isKinematic()) rb->setVelocity({});
}

bool Animal::Mode_Activate(int modeID, int abilityIndex) {
    if (!isActiveAndEnabled() || state_ == StateID::Death || activeMode_ != 0) return false;
    Mode* mode = Mode_Get(modeID);
    if (!mode || !mode->active || mode->Abilities.empty()) return false;
    const Ability* ability = nullptr;
    if (abilityIndex < 0) {
        ability = &mode->Abilities[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(mode->Abilities.size())))];
    } else {
        ability = mode->Ability_Get(abilityIndex);
    }
    if (!ability) return false;
    playing_ = *ability;
    activeMode_ = modeID;
    activeAbility_ = ability->Index;
    modeStart_ = engine::Time::timeAsDouble();
    armed_ = false;
    if (animator) {
        animator->SetInteger("Mode", modeID);
        animator->SetInteger("Ability", ability->Index);
    }
    OnModeStart.Invoke(modeID);
    return true;
}

void Animal::Mode_Interrupt() { endMode(); }

void Animal::endMode() {
    if (activeMode_ == 0) return;
    if (armed_) armTriggers(playing_.AttackTrigger, false);
    armed_ = false;
    const int ended = activeMode_;
    activeMode_ = 0;
    activeAbility_ = 0;
    if (animator) animator->SetInteger("Mode", 0);
    OnModeEnd.Invoke(ended);
}

Mode* Animal::Mode_Get(int modeID) {
    for (auto& m : modes)
        if (m.ID == modeID) return &m;
    return nullptr;
}

void Animal::armTriggers(int index, bool armed) {
    if (index == 0) return;
    for (auto& t : triggers_)
        if (t && t->Index == index) t->setEnabled(armed);
}

void Animal::State_Force(int stateID) {
    if (stateID == StateID::Death) {
        endMode();
        wish_ = {};
        flying_ = false;
        for (auto& m : modes) m.active = false;
        if (stats_)
            if (Stat* health = stats_->Stat_Get(kHealthStat)) health->SetActive(false);
    } else if (stateID == StateID::Fly) {
        flying_ = canFly_;
    } else {
        flying_ = false;
    }
    verticalSpeed_ = 0;
    setState(stateID);
}

void Animal::setState(int state) {
    if (state == state_) return;
    state_ = state;
    if (animator) animator->SetInteger("State", state);
    OnStateChange.Invoke(state);
}

SpeedSet* Animal::SpeedSet_Get(std::string_view name) {
    for (auto& s : speedSets)
        if (s.name == name) return &s;
    return nullptr;
}

SpeedSet* Animal::setFor(int state) {
    switch (state) {
        case StateID::Swim:
            return SpeedSet_Get(SpeedSetName::Swim) ? SpeedSet_Get(SpeedSetName::Swim) : SpeedSet_Get(SpeedSetName::Underwater);
        case StateID::Underwater:
            return SpeedSet_Get(SpeedSetName::Underwater) ? SpeedSet_Get(SpeedSetName::Underwater) : SpeedSet_Get(SpeedSetName::Swim);
        case StateID::Fly:
            return SpeedSet_Get(SpeedSetName::Fly);
        default:
            return SpeedSet_Get(SpeedSetName::Ground);
    }
}

SpeedSet* Animal::ActiveSpeedSet() { return setFor(state_); }

void Animal::SetCurrentSpeedIndex(int index) {
    std::size_t most = 1;
    for (auto& s : speedSets) most = std::max(most, s.Speeds.size());
    speedIndex_ = std::clamp(index, 1, static_cast<int>(most));
}

const Speed* Animal::gearOf(const SpeedSet* set) const {
    if (!set || set->Speeds.empty()) return nullptr;
    const int gear = std::clamp(speedIndex_, 1, static_cast<int>(set->Speeds.size()));
    return &set->Speeds[static_cast<std::size_t>(gear - 1)];
}

float Animal::speedOf(const SpeedSet* set) const {
    const Speed* gear = gearOf(set);
    if (!gear) return 0;
    if (!sprint_) return gear->Vertical * gear->position;
    if (gear != &set->Speeds.back()) {
        const Speed& up = *(gear + 1);
        return up.Vertical * up.position;
    }
    return (gear->Vertical + 1) * gear->position;
}

float Animal::CurrentSpeed() { return speedOf(ActiveSpeedSet()); }

void Animal::SetFlying(bool flying) {
    if (!canFly_ || state_ == StateID::Death) return;
    flying_ = flying;
    if (flying) setState(StateID::Fly);
}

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

std::optional<float> Animal::WaterLevel(Vector3 p) const {
    if (waterLayers == 0) return std::nullopt;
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

void Animal::Update() {
    if (activeMode_ == 0) return;
    const double t = engine::Time::timeAsDouble() - modeStart_;
    if (playing_.AttackTrigger != 0) {
        const bool inWindow = t >= playing_.HitStart && t < playing_.HitEnd;
        if (inWindow != armed_) {
            armed_ = inWindow;
            armTriggers(playing_.AttackTrigger, armed_);
        }
    }
    if (t >= playing_.Duration) endMode();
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
