/*
 * Holds what the animal is doing (state, mode, gear) and passes changes of state and mode on to
 * the animator and the events. Mode_Activate copies an ability into playing_ and notes the time;
 * Update then arms and disarms the attack triggers by that clock and finishes through endMode,
 * which interrupting, disabling and death use too. State changes go through setState, and the
 * state picks the speed set from which gear and sprint give the speed. Awake has to run first, as
 * it collects the triggers and works out the can-flags.
 */
#include "packages/animal/Animal.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/terrain/Terrain.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "packages/animal/AttackTrigger.h"
#include "packages/animal/Stats.h"

// The controller's set-up, modes, states and gears; how it moves is in AnimalMotion.cpp.

namespace animal {

const Ability* Mode::Ability_Get(int index) const {
    for (auto& a : Abilities)
        if (a.Index == index) return &a;
    return nullptr;
}

// Fills in just what was left unset; a layer mask of 0 counts as unset. The triggers and the
// can-flags are taken once here, so a speed set added later does not change CanWalk and the
// others.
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
    // An underwater set alone is enough to swim, because setFor falls back to it for the Swim
    // state.
    canSwim_ = SpeedSet_Get(SpeedSetName::Swim) != nullptr || SpeedSet_Get(SpeedSetName::Underwater) != nullptr;
    canDive_ = SpeedSet_Get(SpeedSetName::Underwater) != nullptr;
    canFly_ = SpeedSet_Get(SpeedSetName::Fly) != nullptr;
    if (!canWalk_ && !canSwim_ && !canFly_)
        engine::Log::Warning("Animal: " + sceneObject().name() + " has no speed set it can move with");
}

// A fall cut short by switching off does not carry on with its old speed.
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
        // Trigger colliders are left out, so their overlaps with the terrain are not affected. The
        // setting reaches the colliders and terrains present at this call.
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

// The checks come before the first change, so a refusal leaves the playing mode and the animator
// as they were.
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
    // A copy, so that timing and disarming do not depend on a pointer into the mode's ability
    // list, which editing the list could invalidate.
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

// Disarms while playing_ still names the trigger, then clears activeMode_ before raising the
// event, so a listener of OnModeEnd can already start the next mode.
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

// Triggers that share an index switch together.
void Animal::armTriggers(int index, bool armed) {
    if (index == 0) return;
    for (auto& t : triggers_)
        if (t && t->Index == index) t->setEnabled(armed);
}

// Leaving Death does not switch the modes or the health stat back on: Mode_Activate keeps refusing
// a mode until its active flag is set again.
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

// Setting the current state again raises no event. Listeners already see the new state in
// ActiveStateID.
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

// Swim and Underwater stand in for one another when one set is missing. Flying has no substitute,
// and idle, walking, falling and death share the ground set.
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

// The limit comes from the largest set, not the active one. With 4 ground gears and 2 swim gears,
// gear 4 is accepted; in water gearOf uses gear 2, and back on land gear 4 applies again.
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

// With Verticals 1, 2, 3 and position 1.5, gear 2 gives 2 x 1.5 = 3 m/s and sprinting there 3 x
// 1.5 = 4.5. Sprinting in gear 3 gives (3 + 1) x 1.5 = 6. Without a gear the speed is 0.
float Animal::speedOf(const SpeedSet* set) const {
    const Speed* gear = gearOf(set);
    if (!gear) return 0;
    if (!sprint_) return gear->Vertical * gear->position;
    // The next gear may be read only when this is not the last element of the set.
    if (gear != &set->Speeds.back()) {
        const Speed& up = *(gear + 1);
        return up.Vertical * up.position;
    }
    return (gear->Vertical + 1) * gear->position;
}

float Animal::CurrentSpeed() { return speedOf(ActiveSpeedSet()); }

// Landing only clears the flag and leaves state_ alone, so IsFlying can be false while the state
// is still Fly.
void Animal::SetFlying(bool flying) {
    if (!canFly_ || state_ == StateID::Death) return;
    flying_ = flying;
    if (flying) setState(StateID::Fly);
}

void Animal::Update() {
    if (activeMode_ == 0) return;
    const double t = engine::Time::timeAsDouble() - modeStart_;
    if (playing_.AttackTrigger != 0) {
        // With the default times the triggers are on from the first frame at or after 0.2 s until
        // the first at or after 0.5 s, and the mode ends at 0.8 s. A HitEnd beyond Duration is cut
        // short, since endMode disarms.
        const bool inWindow = t >= playing_.HitStart && t < playing_.HitEnd;
        if (inWindow != armed_) {
            armed_ = inWindow;
            armTriggers(playing_.AttackTrigger, armed_);
        }
    }
    if (t >= playing_.Duration) endMode();
}

}  // namespace animal
