/*
 * Steers an animal between chasing a tagged target and wandering around its starting point. Update
 * calls think at intervals, and think either pursues and attacks the prey or, with none in reach,
 * ends the chase and picks a new place to walk to. Movement goes through the AIControl, gear and
 * attacks through the Animal.
 */
#include "packages/animal/AIBrain.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/util/Random.h"
#include "packages/animal/AIControl.h"
#include "packages/animal/Animal.h"

namespace animal {
namespace {
using engine::Vector3;
// Seconds between searches for the target object while none is known.
constexpr double kSearchInterval = 2.0;
}  // namespace

void AIBrain::Awake() {
    if (!animal) animal = sceneObject().GetComponentInParent<Animal>();
    if (!control) control = sceneObject().GetComponentInParent<AIControl>();
    home = transform().position();
}

void AIBrain::OnEnable() {
    // Spread the brains of a crowd over the think interval instead of all thinking in one frame.
    const double now = engine::Time::timeAsDouble();
    // With a thinkInterval of 0.4, id 11 gives 11 % 8 = 3 and a first think 0.15 s from now.
    nextThink_ = now + thinkInterval * static_cast<double>(id() % 8) / 8.0;
}

void AIBrain::Update() {
    const double now = engine::Time::timeAsDouble();
    if (now < nextThink_) return;
    // Counted from now, so a long frame costs one think rather than a burst of missed ones.
    nextThink_ = now + thinkInterval;
    think(now);
}

engine::SceneObject* AIBrain::findTarget(double now) {
    // A known prey is kept without searching again; a search that fails at 10 s is not repeated
    // before 12 s.
    if (prey_ || now < nextSearch_) return prey_.get();
    nextSearch_ = now + kSearchInterval;
    prey_ = engine::FindWithTag(targetTag);
    return prey_.get();
}

void AIBrain::think(double now) {
    if (!control || !animal || control->isFrozen || animal->ActiveStateID() == StateID::Death) return;
    const Vector3 pos = transform().position();
    engine::SceneObject* prey = aggressive ? findTarget(now) : nullptr;
    if (prey) {
        Animal* preyAnimal = prey->GetComponent<Animal>();
        // A target without an Animal component counts as alive.
        const bool alive = !preyAnimal || preyAnimal->ActiveStateID() != StateID::Death;
        const float distance = Vector3::Distance(pos, prey->transform().position());
        // Two ranges stop flickering at the edge: with lookRange 10 and giveUpRange 15, prey at 12
        // keeps a chase going but does not start one.
        if (alive && distance <= (chasing_ ? giveUpRange : lookRange)) {
            if (!chasing_ || control->Target() != prey) control->SetTarget(prey);
            chasing_ = true;
            animal->SetCurrentSpeedIndex(chaseGear);
            if (distance <= attackRange && now >= nextAttack_) {
                animal->FaceTowards(prey->transform().position());
                // The cooldown starts only if the attack was accepted; otherwise the next think
                // tries again.
                if (animal->Mode_Activate(ModeID::Attack1)) nextAttack_ = now + attackCooldown;
            }
            return;
        }
    }
    if (chasing_) {
        chasing_ = false;
        control->ClearTarget();
        nextWander_ = now + engine::Random::Range(minRest, maxRest);
    }
    // An animal that has stopped short of its destination passes this test and gets a new one once
    // its rest is over.
    if (control->HasDestination() && !control->HasArrived() && control->IsMoving()) return;
    if (now < nextWander_) return;
    const engine::Vector2 offset = engine::Random::insideUnitCircle() * wanderRadius;
    animal->SetCurrentSpeedIndex(wanderGear);
    // Measured from home, not the current position, so wandering does not drift away. The circle's
    // y becomes z: home (5, 0, 5) with offset (3, -2) gives (8, 0, 3).
    control->SetDestination(home + Vector3{offset.x, 0, offset.y});
    nextWander_ = now + engine::Random::Range(minRest, maxRest);
}

}  // namespace animal
