#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "packages/flock/Bird.h"

namespace engine {
class Collider;
}

namespace game {

// A flock of birds idling around a return point: it makes its birds when it first runs and now and
// then moves their goal to a random point of its flight box. With player avoidance, the player's
// animal entering its trigger makes every bird take off (and sends the flock's first quest message);
// leaving it sends the goal back to the return point. A bird (tagged "Pigeon") entering it settles.
class GlobalFlock : public flock::BirdFlockManager {
public:
    // Chance per frame, out of kGoalDrawRange, that the goal moves.
    static constexpr int kGoalMoveChance = 50;
    static constexpr int kGoalDrawRange = 10000;

    // Itself, once it runs.
    engine::Ref<GlobalFlock> myFlock;
    // The bird template (its root carries a flock::Bird).
    const engine::ObjectTemplate* birdPrefab = nullptr;
    int numBirds = 38;
    // Where the goal rests while the player is away.
    engine::Ref<engine::SceneObject> returnPos;
    bool playerAvoidance = false;
    // The take-off sound (the source on the same object).
    engine::Ref<engine::AudioSource> takeoffAud;
    // Set while the player's animal is inside the trigger.
    bool playerAlert = false;

    // Sets the speed of every bird's flight.
    void BirdSpeed(float BirdSpeed);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void moveGoal();
    static void setFly(engine::SceneObject& root, bool fly);
};

}  // namespace game
