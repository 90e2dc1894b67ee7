/*
 * Moves a scene animal with its navigation agent: SetState picks the mode, the target and the
 * first destination, and FixedUpdate then renews the destination while the animal evades or
 * pursues. Damage runs beside this and may set Death, after which state changes, movement and
 * further hits are ignored. Removal is a separate, later call to DeathDestory.
 */
#include "Script/Controller/SceneWildAnimalAction.h"

#include <algorithm>
#include <limits>

#include "Script/Controller/SpawnAnimals.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

namespace game {

void SceneWildAnimalAction::Awake() {
    mmTransform = sceneObject();
    anim = sceneObject().GetComponent<engine::Animator>();
    agent = sceneObject().GetComponent<engine::NavMeshAgent>();
}

void SceneWildAnimalAction::FixedUpdate() {
    if (Death) return;
    if (m_state == State::Evade) evadeMove();
    else if (m_state == State::Pursue) pursueMove();
}

void SceneWildAnimalAction::setRun(bool run) {
    if (anim) anim->SetBool("Run", run);
}

void SceneWildAnimalAction::resume() {
    if (!agent) return;
    agent->setEnabled(true);
    agent->setIsStopped(false);
}

float SceneWildAnimalAction::TargetDistance() const {
    // Infinity keeps a missing target from ever counting as within pursuit range.
    if (!pursueTransform) return std::numeric_limits<float>::infinity();
    return engine::Vector3::Distance(transform().position(), pursueTransform->transform().position());
}

void SceneWildAnimalAction::pursueMove() {
    if (!pursueTransform || !agent) return;
    const engine::Vector3 target = pursueTransform->transform().position();
    if (agent->isActiveAndEnabled()) agent->SetDestination(target);
    if (TargetDistance() <= pursueTargetDis) {
        transform().LookAt(target);
        setRun(false);
        agent->setIsStopped(true);
    } else if (agent->isStopped()) {
        // The agent's stop flag doubles as the memory of having arrived, so running restarts only
        // once the target moves out of range.
        agent->setIsStopped(false);
        setRun(true);
    }
}

void SceneWildAnimalAction::evadeMove() {
    // A path still being computed is left to finish before a new destination is set.
    if (!agent || !agent->isActiveAndEnabled() || agent->pathPending() || !agent->isOnNavMesh()) return;
    agent->SetDestination(EvadeTarget());
}

// The ray runs from 10 above the point to 10 below it. Hitting nothing counts as free, as does
// hitting a collider with the ground tag.
bool SceneWildAnimalAction::HasObstacle(engine::Vector3 point) {
    const int mask = ~engine::LayerMask::GetMask({kAnimalLayer, kSceneAnimalLayer});
    auto hit = engine::Physics::Raycast(point + engine::Vector3{0, 10, 0}, engine::Vector3::down(), 20, mask);
    return hit && hit->collider && !hit->collider->sceneObject().CompareTag(kGroundTag);
}

engine::Vector3 SceneWildAnimalAction::EvadeTarget() const {
    const engine::Vector3 own = transform().position();
    const engine::Vector3 threat = evadeTransform ? evadeTransform->transform().position() : own;
    // The step of a physics step: this runs in FixedUpdate, where a frame's time is the fixed step.
    const float k = evadeSpeed * engine::Time::fixedDeltaTime();
    // The offset is not normalised, so it grows with distance: with k = 1 and the threat 3 units
    // away, the first candidate lies 3 further out, and each blocked one adds 6.
    const engine::Vector3 d{(own.x - threat.x) * k, 0, (own.z - threat.z) * k};
    engine::Vector3 candidate = own + d;
    // Standing on the threat gives no direction to go, and a wall may have no end: both are bounded.
    if (d.sqrMagnitude() < 1e-12f) return candidate;
    // When the steps run out, the last candidate is returned even if it is blocked.
    for (int i = 0; i < kMaxObstacleSteps && HasObstacle(candidate); ++i) candidate += d * 2.0f;
    return candidate;
}

void SceneWildAnimalAction::SetState(engine::SceneObject* trans, State state) {
    if (Death) return;
    m_state = state;
    switch (state) {
        case State::Evade:
            setRun(true);
            evadeTransform = trans;
            // Nono leaves the agent disabled, so it is enabled again before the mesh test and the
            // new destination.
            resume();
            if (agent && agent->isOnNavMesh()) agent->SetDestination(EvadeTarget());
            break;
        case State::Pursue:
            pursueTransform = trans;
            setRun(true);
            resume();
            if (agent && agent->isOnNavMesh() && trans) agent->SetDestination(trans->transform().position());
            break;
        case State::Nono:
            setRun(false);
            if (agent && agent->enabled()) {
                agent->setIsStopped(true);
                agent->setEnabled(false);
            }
            break;
        // Only the state changes here; animation and agent carry on as they were.
        case State::Wander:
            break;
    }
}

void SceneWildAnimalAction::getDamaged() {
    if (Death || isTakingDamage || inmune) return;
    // With life above zero a hit only plays the hurt reaction and starts the cooldown; at zero or
    // below it kills.
    if (life > 0) {
        damaged = true;
        isTakingDamage = true;
        // A timer, not a routine: an animal hidden by its spawner mid-cooldown must not stay immune.
        Invoke(&SceneWildAnimalAction::endDamageCooldown, damageDelay);
        if (anim) anim->SetTrigger("Damaged");
        return;
    }
    setRun(false);
    if (agent && agent->enabled()) {
        agent->setIsStopped(true);
        agent->setEnabled(false);
    }
    Death = true;
    if (anim) anim->SetTrigger("Death");
}

void SceneWildAnimalAction::endDamageCooldown() { isTakingDamage = false; }

void SceneWildAnimalAction::DeathDestory() {
    // The spawner's list drops this animal before it is destroyed, along with entries whose object
    // is already gone.
    if (spawn) std::erase_if(spawn->SpawnedObjects, [this](const engine::Ref<engine::SceneObject>& o) {
        return !o || o.get() == &sceneObject();
    });
    engine::Destroy(sceneObject());
}

}  // namespace game
