#pragma once
#include "Script/Controller/SceneItemAction.h"
#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

class SpawnAnimals;

// A simple animal of the scene walking on the navigation mesh. Scene events put it in one of four
// states: idle, wander, pursue a target (it stops and faces it within pursueTargetDis) or evade a
// threat (it keeps moving away from it, round obstacles). A hit plays "Damaged" and opens a short
// cooldown; a hit while life is 0 or less kills it, and a dead animal ignores everything.
class SceneWildAnimalAction : public SceneItemAction {
public:
    enum class State { Nono = 0, Wander = 1, Pursue = 2, Evade = 3 };

    // Layers the ground test looks through (the player's animal and the scene animals themselves,
    // which have a layer of their own so that the player's triggers never hear them) and the tag of
    // free ground.
    static constexpr char kAnimalLayer[] = "Animal";
    static constexpr char kSceneAnimalLayer[] = "SceneAnimal";
    static constexpr char kGroundTag[] = "Plane";
    // The evade target moves at most this many further steps away from an obstacle.
    static constexpr int kMaxObstacleSteps = 16;

    State m_state = State::Nono;
    // Dead: every operation is ignored.
    bool Death = false;
    // Inside the damage cooldown.
    bool isTakingDamage = false;
    // Ignores hits.
    bool inmune = false;
    // Set on every accepted hit.
    bool damaged = false;
    float defense = 0;
    // A hit while this is 0 or less kills; no hit lowers it.
    float life = 100;
    // Damage cooldown (s).
    float damageDelay = 0.5f;
    int value = 1;
    int score = 10;
    // Step factor of the evade target (per second of the step).
    float evadeSpeed = 0.4f;
    float pursueSpeed = 0.5f;
    // Distance (units) at which a pursuer stops and faces its target.
    float pursueTargetDis = 5;
    float attackTargetDis = 10;
    float damageMultiplier = 1;
    float attackStrength = 10;
    // Own transform's object, animator and agent, taken on creation.
    engine::Ref<engine::SceneObject> mmTransform;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::NavMeshAgent> agent;
    // The spawner that made it, if any.
    engine::Ref<SpawnAnimals> spawn;
    // Target while pursuing, threat while evading.
    engine::Ref<engine::SceneObject> pursueTransform;
    engine::Ref<engine::SceneObject> evadeTransform;

    void OpenBox() override {}
    // Enters `state` with its target (pursue) or threat (evade); nothing once dead.
    void SetState(engine::SceneObject* trans, State state);
    // Takes a hit: outside the cooldown it plays "Damaged", or kills when life is 0 or less.
    void getDamaged();
    // Removes the animal (from its spawner's list too).
    void DeathDestory();
    // The distance (units) to the pursuit target (infinity without one).
    float TargetDistance() const;
    // Where an evading animal heads this step.
    engine::Vector3 EvadeTarget() const;
    // True when the ground at `point` holds something other than free ground ("Plane").
    static bool HasObstacle(engine::Vector3 point);

    void Awake() override;
    void FixedUpdate() override;

private:
    void pursueMove();
    void evadeMove();
    void endDamageCooldown();
    void setRun(bool run);
    void resume();
};

}  // namespace game
