/*
 * Creates a flock inside a box around its own position and steers it through goalPos. Without
 * player avoidance the goal wanders at random all the time; with it, the goal wanders while
 * playerAlert is set and rests at the return point otherwise. The trigger callbacks switch that
 * flag and turn bird flight and the "Fly" animation on or off together. Start fills allBirds,
 * which the take-off and the speed change walk later.
 */
#include "Script/Controller/GlobalFlock.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "packages/quest/QuestMessageEvents.h"

namespace game {

void GlobalFlock::Start() {
    myFlock = this;
    // Set before the template test, so the goal is valid even for a flock that creates no birds.
    goalPos = returnPos ? returnPos->transform().position() : transform().position();
    if (playerAvoidance) takeoffAud = sceneObject().GetComponent<engine::AudioSource>();
    if (!birdPrefab) {
        engine::Log::Error("GlobalFlock " + sceneObject().name() + ": no bird template");
        return;
    }
    const engine::Vector3 centre = transform().position();
    for (int i = 0; i < numBirds; ++i) {
        const engine::Vector3 offset{engine::Random::Range(-flightLimits.x, flightLimits.x),
                                     engine::Random::Range(-flightLimits.y, flightLimits.y),
                                     engine::Random::Range(-flightLimits.z, flightLimits.z)};
        engine::SceneObject& bird =
            engine::Instantiate(*birdPrefab, centre + offset, engine::Quaternion::identity(), &sceneObject());
        // A manager the bird already has is kept; otherwise the bird follows this flock.
        if (auto* flight = bird.GetComponent<flock::Bird>(); flight && !flight->myFlockManager)
            flight->myFlockManager = this;
        allBirds.emplace_back(bird);
    }
}

// The limits are half sizes: a flightLimits.x of 5 puts the goal between 5 units left and 5 units
// right of the flock. The box is centred on the flock itself, not on returnPos.
void GlobalFlock::moveGoal() {
    goalPos = transform().position() + engine::Vector3{engine::Random::Range(-flightLimits.x, flightLimits.x),
                                                       engine::Random::Range(-flightLimits.y, flightLimits.y),
                                                       engine::Random::Range(-flightLimits.z, flightLimits.z)};
}

void GlobalFlock::Update() {
    // 50 out of 10000 is a 0.5% chance per frame, about one move in 200 frames. The rate therefore
    // follows the frame rate.
    if (!playerAvoidance && engine::Random::Range(0, kGoalDrawRange) < kGoalMoveChance) moveGoal();
    if (playerAlert && engine::Random::Range(0, kGoalDrawRange) < kGoalMoveChance) moveGoal();
}

void GlobalFlock::setFly(engine::SceneObject& root, bool fly) {
    for (auto* animator : root.GetComponentsInChildren<engine::Animator>(true)) animator->SetBool("Fly", fly);
}

void GlobalFlock::OnTriggerEnter(engine::Collider& other) {
    if (!playerAvoidance) return;
    engine::SceneObject& entered = other.sceneObject();
    if (entered.CompareTag("Player")) {
        for (auto it = allBirds.rbegin(); it != allBirds.rend(); ++it) {
            // A bird may be gone since Start filled the list; its entry stays there and is
            // skipped.
            if (!*it) continue;
            if (auto* flight = (*it)->GetComponent<flock::Bird>()) flight->setEnabled(true);
            setFly(**it, true);
        }
        playerAlert = true;
        if (takeoffAud) takeoffAud->Play();
        // An empty message list sends nothing (the first message is all the take-off sends).
        if (auto* events = sceneObject().GetComponent<quest::QuestMessageEvents>(); events && !events->messages.empty())
            events->SendMessage(0);
    } else if (entered.CompareTag("Pigeon")) {
        // Affects just the bird that entered, whether or not this flock made it. It stays settled
        // until flight is enabled again, as the player's entry does for the birds in allBirds.
        setFly(entered, false);
        if (auto* flight = entered.GetComponent<flock::Bird>()) flight->setEnabled(false);
    }
}

void GlobalFlock::OnTriggerExit(engine::Collider& other) {
    if (!playerAvoidance || !other.sceneObject().CompareTag("Player")) return;
    playerAlert = false;
    // With playerAlert cleared, Update no longer moves the goal, so it stays here until the player
    // enters again.
    goalPos = returnPos ? returnPos->transform().position() : transform().position();
}

void GlobalFlock::BirdSpeed(float BirdSpeed) {
    for (auto& bird : allBirds)
        if (bird)
            if (auto* flight = bird->GetComponent<flock::Bird>()) flight->speed = BirdSpeed;
}

}  // namespace game
