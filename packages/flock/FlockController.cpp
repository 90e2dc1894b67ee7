/*
 * Each frame the object steps toward its goal by at most followSpeed times the frame's seconds, so
 * it stops on the goal instead of overshooting.
 */
#include "packages/flock/FlockController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace flock {

void FlockController::Start() { home_ = transform().position(); }

void FlockController::Update() {
    const engine::Vector3 goal = target ? target->transform().position() + engine::Vector3{0, height, 0} : home_;
    transform().setPosition(
        engine::Vector3::MoveTowards(transform().position(), goal, followSpeed * engine::Time::deltaTime()));
}

}  // namespace flock
