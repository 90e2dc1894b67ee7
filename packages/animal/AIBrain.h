#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace animal {

class AIControl;
class Animal;

// Decides what an AI animal does, a few times a second: an aggressive one chases the object tagged
// targetTag once it comes within lookRange (up to giveUpRange) and attacks it within attackRange;
// otherwise it wanders around where it started, resting between walks.
class AIBrain : public engine::Behaviour {
public:
    engine::Ref<AIControl> control;
    engine::Ref<Animal> animal;
    bool aggressive = true;
    std::string targetTag = "Player";
    float lookRange = 12;
    float giveUpRange = 20;
    float attackRange = 2.2f;
    float attackCooldown = 1.5f;
    float wanderRadius = 12;
    float minRest = 2, maxRest = 6;
    float thinkInterval = 0.25f;
    int wanderGear = 1;
    int chaseGear = 3;

    // Where it wanders around (where it was when created, unless set).
    engine::Vector3 home;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void think(double now);
    engine::SceneObject* findTarget(double now);

    engine::Ref<engine::SceneObject> prey_;
    double nextThink_ = 0;
    double nextSearch_ = 0;
    double nextAttack_ = 0;
    double nextWander_ = 0;
    bool chasing_ = false;
};

}  // namespace animal
