/*
 * Walks an object along a navigation path, with position_ and poly_ as its place on the mesh and
 * the transform written from them. Each Update first makes sure that this place still holds,
 * because the active mesh may have been exchanged or the object moved from outside. It then
 * computes a pending path, moves one step and writes the transform. SetDestination merely raises
 * pending_, so several calls in one frame cost one path search.
 */
#include "engine/nav/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// Corners closer than this count as reached.
constexpr float kCornerReach = 0.05f;

float Flat(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

// Snaps p to the mesh. On failure the place is left alone but generation_ has already moved on, so
// callers must clear onMesh_ or restore the old state themselves.
bool NavMeshAgent::place(Vector3 p, bool warnWhenOff) {
    NavMesh::World& w = NavMesh::World::Get();
    generation_ = w.generation();
    std::uint32_t ref = 0;
    Vector3 point;
    if (!w.query() || !w.nearest(p, w.nearExtents(), NavMesh::AllAreas, ref, point)) {
        if (warnWhenOff && !warnedOff_) {
            Log::Warning("Navigation agent '" + sceneObject().name() + "' is not close enough to a navigation mesh");
            warnedOff_ = true;
        }
        return false;
    }
    poly_ = ref;
    position_ = point;
    onMesh_ = true;
    warnedOff_ = false;
    warnedDestination_ = false;
    return true;
}

void NavMeshAgent::OnEnable() {
    onMesh_ = place(transform().position() - Vector3{0, baseOffset, 0}, true);
    velocity_ = {};
    hasWritten_ = false;
    if (onMesh_) writeTransform();
}

void NavMeshAgent::OnDisable() {
    onMesh_ = false;
    velocity_ = {};
    corners_.clear();
    pending_ = false;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!onMesh_) {
        if (!warnedDestination_)
            Log::Error("Navigation agent '" + sceneObject().name() + "' is not on a navigation mesh; no destination set");
        warnedDestination_ = true;
        return false;
    }
    destination_ = target;
    pending_ = true;
    return true;
}

void NavMeshAgent::setIsStopped(bool stopped) {
    stopped_ = stopped;
    if (stopped) velocity_ = {};
}

// The first leg runs from the agent to corner_, not from the corner before it: standing 2 away
// from it with legs of 3 and 4 to follow gives 9.
float NavMeshAgent::remainingDistance() const {
    if (pending_) return std::numeric_limits<float>::infinity();
    if (corners_.empty()) return 0;
    float d = Vector3::Distance(position_, corners_[corner_]);
    for (std::size_t i = corner_ + 1; i < corners_.size(); ++i) d += Vector3::Distance(corners_[i - 1], corners_[i]);
    return d;
}

bool NavMeshAgent::Warp(Vector3 p) {
    std::uint32_t oldPoly = poly_;
    Vector3 oldPos = position_;
    bool wasOn = onMesh_;
    std::uint64_t oldGeneration = generation_;
    if (!place(p, false)) {
        // Still on the mesh it stood on: a newer mesh is yet to be taken up.
        generation_ = oldGeneration;
        poly_ = oldPoly;
        position_ = oldPos;
        onMesh_ = wasOn;
        return false;
    }
    ResetPath();
    velocity_ = {};
    writeTransform();
    return true;
}

void NavMeshAgent::ResetPath() {
    corners_.clear();
    corner_ = 0;
    pending_ = false;
    status_ = NavMeshPathStatus::PathInvalid;
}

// Clears pending_ first, so a target without a path is tried once, not every frame.
void NavMeshAgent::computePath() {
    pending_ = false;
    NavMeshPath path;
    corners_.clear();
    corner_ = 0;
    if (!NavMesh::CalculatePath(position_, destination_, NavMesh::AllAreas, path) || path.corners.empty()) {
        status_ = NavMeshPathStatus::PathInvalid;
        return;
    }
    status_ = path.status;
    corners_ = std::move(path.corners);
    // corners_[0] is where the agent stands.
    corner_ = corners_.size() > 1 ? 1 : 0;
}

void NavMeshAgent::move(float dt) {
    // With dt at 0, as in a pause, the velocity is kept so that movement resumes at the same
    // speed.
    if (stopped_ || corners_.empty() || dt <= 0) {
        if (stopped_ || corners_.empty()) velocity_ = {};
        return;
    }
    while (corner_ + 1 < corners_.size() && Flat(position_, corners_[corner_]) < kCornerReach) ++corner_;
    Vector3 target = corners_[corner_];
    bool last = corner_ + 1 == corners_.size();
    float remaining = remainingDistance();
    float toCorner = Flat(position_, target);
    if (last && (remaining <= stoppingDistance || toCorner < kCornerReach)) {
        velocity_ = {};
        return;
    }
    // Brake so as to come to rest at the stopping distance.
    float desired = speed;
    // From v * v = 2 * a * d: with acceleration 8 and 0.25 units left to the stopping distance the
    // limit is 2, so a speed of 3.5 starts to fall at about 0.77 units.
    if (acceleration > 0) desired = std::min(desired, std::sqrt(2 * acceleration * std::max(0.0f, remaining - stoppingDistance)));
    Vector3 dir{target.x - position_.x, 0, target.z - position_.z};
    dir = dir.normalized();
    Vector3 want = dir * desired;
    velocity_ = acceleration > 0 ? Vector3::MoveTowards(velocity_, want, acceleration * dt) : want;
    Vector3 step = velocity_ * dt;
    float len = std::sqrt(step.x * step.x + step.z * step.z);
    // Never overshoot a corner: stop on it and turn next frame.
    if (len > toCorner && len > 0) step = step * (toCorner / len);
    Vector3 result;
    NavMesh::World& w = NavMesh::World::Get();
    // poly_ is both the start and the result of the slide; it and position_ must stay in step, as
    // the next move starts from the pair.
    if (!w.moveAlong(poly_, position_, position_ + step, NavMesh::AllAreas, result)) return;
    position_ = result;
    if (Flat(position_, target) < kCornerReach && !last) ++corner_;
}

void NavMeshAgent::writeTransform() {
    if (!updatePosition) return;
    Transform& t = transform();
    t.setPosition(position_ + Vector3{0, baseOffset, 0});
    // Read back rather than taken from position_, since Update compares it exactly with the
    // transform to detect a move from outside.
    written_ = t.position();
    hasWritten_ = true;
}

void NavMeshAgent::Update() {
    NavMesh::World& w = NavMesh::World::Get();
    if (generation_ != w.generation() || !onMesh_) {
        // A new mesh (or none before): stand on it where the object is.
        bool was = onMesh_;
        // Passing was as the warning flag keeps an agent that was already off the mesh quiet while
        // it tries again each frame.
        onMesh_ = place(transform().position() - Vector3{0, baseOffset, 0}, was);
        if (!onMesh_) {
            ResetPath();
            velocity_ = {};
            return;
        }
        if (was) {
            // The old path belongs to the old mesh: ask again on this one.
            bool wanted = pending_ || !corners_.empty();
            // ResetPath clears pending_, so the wish is saved before and put back after;
            // destination_ survives it.
            ResetPath();
            pending_ = wanted;
        }
    } else if (updatePosition && hasWritten_ && transform().position() != written_) {
        // Moved from outside: continue from there.
        if (!place(transform().position() - Vector3{0, baseOffset, 0}, true)) {
            onMesh_ = false;
            ResetPath();
            velocity_ = {};
            return;
        }
        // The old corners start elsewhere, so the path is computed again to the same destination.
        if (!corners_.empty() && !pending_) pending_ = true;
    }
    if (pending_) computePath();
    float dt = Time::deltaTime();
    move(dt);
    writeTransform();
    // Below 0.01 units per second the heading is kept. At 120 degrees per second and a dt of 0.02
    // the object turns by at most 2.4 degrees.
    if (updateRotation && velocity_.sqrMagnitude() > 1e-4f) {
        Vector3 flat{velocity_.x, 0, velocity_.z};
        if (flat.sqrMagnitude() > 1e-6f) {
            Transform& t = transform();
            t.setRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat), angularSpeed * dt));
        }
    }
}

}  // namespace engine
