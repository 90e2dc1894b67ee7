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

float yawTowards(Vector3 direction) { return std::atan2(direction.x, direction.z) * engine::Mathf::Rad2Deg; }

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
    canWalk_ = SpeedSet_Get("Ground") != nullptr;
    canSwim_ = SpeedSet_Get("Swim") != nullptr || SpeedSet_Get("Underwater") != nullptr;
    canDive_ = SpeedSet_Get("Underwater") != nullptr;
    canFly_ = SpeedSet_Get("Fly") != nullptr;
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
            if (Stat* health = stats_->Stat_Get("Health")) health->SetActive(false);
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
            return SpeedSet_Get("Swim") ? SpeedSet_Get("Swim") : SpeedSet_Get("Underwater");
        case StateID::Underwater:
            return SpeedSet_Get("Underwater") ? SpeedSet_Get("Underwater") : SpeedSet_Get("Swim");
        case StateID::Fly:
            return SpeedSet_Get("Fly");
        default:
            return SpeedSet_Get("Ground");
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
    if (d.sqrMagnitude() < 1e-6f) return;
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
    Vector3 pos = bodyPosition();
    const Probe here = probe(pos);

    // Whatever pushed it (a collision, a teleport off the map edge), it never stays under the ground.
    if (here.ground && pos.y < *here.ground - 0.01f) {
        pos.y = *here.ground;
        placeBody(pos);
        verticalSpeed_ = std::max(0.0f, verticalSpeed_);
    }

    const bool dead = state_ == StateID::Death;
    const bool deep = here.water && here.depth() > wadeDepth;
    const float surface = here.water ? *here.water - swimDepth : pos.y;

    // An outside force (a rush, a hit) shows as body speed we did not give it.
    float pushed = 0;
    if (rb && !rb->isKinematic()) pushed = rb->velocity().y - velocity_.y;

    int next = state_;
    if (!dead) {
        if (flying_ && canFly_) next = StateID::Fly;
        else if (deep && canSwim_ && pos.y <= *here.water + 0.05f)
            next = canDive_ && pos.y < surface - 0.3f ? StateID::Underwater : StateID::Swim;
        else if (here.ground && pos.y <= *here.ground + stepDown && pushed < kLiftOff &&
                 (state_ != StateID::Fall || pos.y <= *here.ground + 0.05f))
            next = StateID::Locomotion;
        else next = StateID::Fall;
    }

    // Horizontal motion: turn toward the wish, move along the facing.
    Vector3 wishFlat{wish_.x, 0, wish_.z};
    const float throttle = std::min(1.0f, wishFlat.magnitude());
    engine::Quaternion rotation = rb ? rb->rotation() : transform().rotation();
    float yaw = rotation.eulerAngles().y;
    const SpeedSet* set = setFor(next);
    const float speed = speedOf(set);
    const Speed* gear = gearOf(set);
    const float turnRate = gear ? gear->rotation : 240.0f;
    const int constraints = rb ? rb->constraints() : 0;
    Vector3 horizontal{};
    if (!dead && throttle > 0.01f) {
        if (!(constraints & RigidbodyConstraints::FreezeRotationY)) {
            const float goal = yawTowards(wishFlat);
            const float step = turnRate * dt;
            const float d = deltaAngle(yaw, goal);
            yaw += std::clamp(d, -step, step);
            rotation = engine::Quaternion::Euler(0, yaw, 0);
        }
        const Vector3 facing = rotation * Vector3::forward();
        const float along = std::max(0.0f, Vector3::Dot(Vector3{facing.x, 0, facing.z}.normalized(), wishFlat.normalized()));
        // Attacks and actions are played standing.
        const float modeFactor = activeMode_ != 0 ? 0.0f : 1.0f;
        horizontal = Vector3{facing.x, 0, facing.z}.normalized() * (speed * throttle * along * modeFactor);
        if (horizontal.sqrMagnitude() > 0) {
            const Probe there = probe(pos + horizontal * (dt * 4));
            if (!allowedAt(there)) horizontal = {};
        }
    }

    // Vertical motion by medium.
    float vy = 0;
    switch (next) {
        case StateID::Fly: {
            vy = wish_.y * std::max(speed, 1.0f);
            if (here.ground && pos.y + vy * dt < *here.ground + 0.5f) vy = (*here.ground + 0.5f - pos.y) / dt;
            break;
        }
        case StateID::Swim: {
            if (canDive_ && wish_.y < -0.1f) vy = wish_.y * std::max(speed, 1.0f);
            else vy = std::clamp((surface - pos.y) / dt, -kSurfaceSnapSpeed, kSurfaceSnapSpeed);
            break;
        }
        case StateID::Underwater: {
            vy = wish_.y * std::max(speed, 1.0f);
            if (pos.y + vy * dt > surface) vy = (surface - pos.y) / dt;
            if (here.ground && pos.y + vy * dt < *here.ground + 0.2f) vy = (*here.ground + 0.2f - pos.y) / dt;
            break;
        }
        case StateID::Fall: {
            verticalSpeed_ = (rb && !rb->isKinematic() ? rb->velocity().y : verticalSpeed_);
            if (!rb || !rb->useGravity()) verticalSpeed_ -= gravity * dt;
            vy = verticalSpeed_;
            if (here.ground && pos.y + vy * dt <= *here.ground) vy = (*here.ground - pos.y) / dt;
            if (deep && canSwim_ && pos.y + vy * dt < surface) vy = std::max(vy, (surface - pos.y) / dt);
            break;
        }
        case StateID::Death: {
            // A corpse whose body has gravity sinks or falls; otherwise it stays where it died.
            vy = rb && rb->useGravity() && !rb->isKinematic() ? rb->velocity().y : 0.0f;
            if (here.ground && pos.y + vy * dt <= *here.ground) vy = (*here.ground - pos.y) / dt;
            break;
        }
        default: {
            if (here.ground) vy = std::clamp((*here.ground - pos.y) / dt, -kGroundSnapSpeed, kGroundSnapSpeed);
            break;
        }
    }
    if (next != StateID::Fall) verticalSpeed_ = vy;
    if (next == StateID::Locomotion && horizontal.sqrMagnitude() < 0.01f) next = StateID::Idle;
    grounded_ = next == StateID::Idle || next == StateID::Locomotion;

    Vector3 velocity{horizontal.x, vy, horizontal.z};
    if (constraints & RigidbodyConstraints::FreezePositionX) velocity.x = 0;
    if (constraints & RigidbodyConstraints::FreezePositionY) velocity.y = 0;
    if (constraints & RigidbodyConstraints::FreezePositionZ) velocity.z = 0;
    applyMotion(velocity, rotation, dt);
    if (next == StateID::Idle || next == StateID::Locomotion || next == StateID::Swim || next == StateID::Underwater)
        travelled_ += Vector3{velocity.x, 0, velocity.z}.magnitude() * dt;
    if (!dead) setState(next);

    if (animator) {
        animator->SetFloat("Vertical", gear && speed > 0 ? gear->Vertical * (horizontal.magnitude() / speed) : 0.0f);
        animator->SetBool("Grounded", grounded_);
    }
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
        engine::Quaternion::Angle(rb->rotation(), rotation) > 0.01f)
        rb->setRotation(rotation);
}

}  // namespace animal
