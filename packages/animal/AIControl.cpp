/*
 * Turns a target or a destination into a movement wish for the animal, frame by frame. SetTarget
 * and SetDestination replace one another's goal and zero nextRepath_, so the next Update that has
 * to walk plans a path first. Update then steps corner_ through corners_ and hands the direction
 * to Animal::SetMovement. An empty corner list is a normal case: the animal heads straight for the
 * goal.
 */
#include "packages/animal/AIControl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "packages/animal/Animal.h"

namespace animal {
namespace {
using engine::Vector3;
float flatDistance(Vector3 a, Vector3 b) {
    a.y = 0;
    b.y = 0;
    return Vector3::Distance(a, b);
}
// A path corner counts as reached this close (metres, on the ground plane).
constexpr float kCornerReach = 0.6f;
// How far from the mesh a start or goal may lie and still be moved onto it.
constexpr float kSampleReach = 8.0f;
}  // namespace

void AIControl::Awake() {
    if (!animal) animal = sceneObject().GetComponentInParent<Animal>();
}

// The animal keeps its last wish until told otherwise, and Update no longer runs to clear it.
void AIControl::OnDisable() {
    if (animal) animal->StopMoving();
}

engine::Rigidbody* AIControl::body() const {
    if (animal && animal->rb) return animal->rb.get();
    return sceneObject().GetComponentInParent<engine::Rigidbody>();
}

// Setting the same target again keeps its corners, so RemainingDistance still follows the old path
// until a new one is planned. With move, a null target ends the walk.
void AIControl::SetTarget(engine::SceneObject* target, bool move) {
    if (target_.get() != target) corners_.clear();
    target_ = target;
    hasDestination_ = false;
    arrived_ = false;
    if (move) moving_ = target != nullptr;
    nextRepath_ = 0;
}

void AIControl::ClearTarget() {
    target_.reset();
    corners_.clear();
    arrived_ = false;
    // A destination and a target are not held together, so if hasDestination_ is set there was no
    // target to forget and the walk goes on.
    if (!hasDestination_) {
        moving_ = false;
        if (animal) animal->StopMoving();
    }
}

void AIControl::SetDestination(Vector3 destination, bool move) {
    target_.reset();
    destination_ = destination;
    hasDestination_ = true;
    arrived_ = false;
    corners_.clear();
    nextRepath_ = 0;
    if (move) moving_ = true;
}

void AIControl::Stop() {
    moving_ = false;
    if (animal) animal->StopMoving();
}

// Letting go does not resume the walk: Stop has cleared moving_, so it takes a new SetTarget or
// SetDestination with move. The whole constraint mask is replaced, not merged.
void AIControl::Frozen(bool frozen) {
    isFrozen = frozen;
    Stop();
    if (engine::Rigidbody* rb = body())
        rb->setConstraints(frozen ? engine::RigidbodyConstraints::FreezeAll
                                  : engine::RigidbodyConstraints::FreezeRotationX |
                                        engine::RigidbodyConstraints::FreezeRotationZ);
}

Vector3 AIControl::goal() const { return target_ ? target_->transform().position() : destination_; }

// Adds up the legs from the animal over the corners still ahead to the goal. With one corner 3 m
// ahead, another 4 m beyond it and the goal on that one, 3 + 4 + 0 = 7.
float AIControl::RemainingDistance() const {
    if (!HasDestination() || !animal) return 0;
    Vector3 from = animal->transform().position();
    float total = 0;
    for (std::size_t i = corner_; i < corners_.size(); ++i) {
        total += flatDistance(from, corners_[i]);
        from = corners_[i];
    }
    return total + flatDistance(from, goal());
}

void AIControl::repath() {
    corners_.clear();
    corner_ = 0;
    pathGoal_ = goal();
    if (!animal || !engine::NavMesh::active()) return;
    // Goals are often given without their height (a point on the map): look for the mesh below or
    // above them, and from where the animal stands.
    Vector3 from = animal->transform().position();
    Vector3 to = pathGoal_;
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(from, hit, kSampleReach, engine::NavMesh::AllAreas)) from = hit.position;
    // A goal given at height 0 over ground at height 30 has no mesh within 8 m, so the first
    // sample fails and the second starts from the ground height instead.
    if (engine::NavMesh::SamplePosition(to, hit, kSampleReach, engine::NavMesh::AllAreas)) to = hit.position;
    else if (auto ground = animal->GroundHeight(to);
             ground && engine::NavMesh::SamplePosition({to.x, *ground, to.z}, hit, kSampleReach, engine::NavMesh::AllAreas))
        to = hit.position;
    engine::NavMeshPath path;
    // The first corner is the start itself, so it is dropped; a failed path leaves the list empty.
    if (engine::NavMesh::CalculatePath(from, to, engine::NavMesh::AllAreas, path) && path.corners.size() > 1)
        corners_.assign(path.corners.begin() + 1, path.corners.end());
}

void AIControl::Update() {
    if (!animal) return;
    if (!moving_ || isFrozen || !HasDestination()) {
        if (!moving_ || isFrozen) animal->StopMoving();
        return;
    }
    const Vector3 pos = animal->transform().position();
    const Vector3 to = goal();
    const bool free3d = animal->ActiveStateID() == StateID::Fly || animal->ActiveStateID() == StateID::Underwater;
    const float distance = free3d ? Vector3::Distance(pos, to) : flatDistance(pos, to);
    // Arriving leaves moving_ set, so a target that walks off is followed again and reaching it
    // raises the event once more.
    if (distance <= stoppingDistance) {
        animal->StopMoving();
        if (target_) animal->FaceTowards(to);
        if (!arrived_) {
            arrived_ = true;
            OnTargetArrived.Invoke();
        }
        return;
    }
    arrived_ = false;
    const double now = engine::Time::timeAsDouble();
    // A target is planned for on the timer alone: between repaths the corners may lead to where it
    // stood up to repathInterval seconds ago.
    if (now >= nextRepath_ || (hasDestination_ && flatDistance(pathGoal_, to) > 0.01f)) {
        repath();
        nextRepath_ = now + repathInterval;
    }
    while (corner_ < corners_.size() && flatDistance(pos, corners_[corner_]) < kCornerReach) ++corner_;
    Vector3 aim = corner_ < corners_.size() ? corners_[corner_] : to;
    Vector3 wish = aim - pos;
    if (!free3d) wish.y = 0;
    animal->SetMovement(wish.normalized());
}

}  // namespace animal
