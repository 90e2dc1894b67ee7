/*
 * When an attack mode starts, this picks the nearest hurtable object, turns the animal to it at
 * once and, if it is too far off, starts a routine that slides the animal closer. The slide
 * advances once per physics step through Teleport, which also zeroes the animal's velocity. Its
 * end point is fixed at the start, so a target that moves meanwhile is not followed.
 */
#include "packages/animal/AttackAlignment.h"

#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "packages/animal/Animal.h"
#include "packages/animal/DamageReceiver.h"
#include "packages/animal/HitTarget.h"

namespace animal {

void AttackAlignment::Awake() {
    if (!animal) animal = sceneObject().GetComponentInParent<Animal>();
    if (!animal) return;
    token_ = animal->OnModeStart.AddListener(engine::Ref<AttackAlignment>(this), [this](int mode) {
        if ((mode == ModeID::Attack1 || mode == ModeID::Attack2) && isActiveAndEnabled()) Align();
    });
}

bool AttackAlignment::Align() {
    if (!animal || LookRadius <= 0) return false;
    engine::SceneObject& self = animal->sceneObject();
    const engine::Vector3 origin = self.transform().position();
    engine::SceneObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::Collider* c : engine::Physics::OverlapSphere(origin, LookRadius, alignLayers,
                                                             engine::QueryTriggerInteraction::Ignore)) {
        engine::SceneObject& o = c->sceneObject();
        // The animal's own colliders lie inside the sphere too and, being so near, would otherwise
        // win the search.
        if (&o == &self || o.IsChildOf(self)) continue;
        if (!o.GetComponentInParent<DamageReceiver>() && !o.GetComponent<IHitTarget>()) continue;
        const float d = engine::Vector3::Distance(origin, o.transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    }
    if (!best) return false;
    const engine::Vector3 target = best->transform().position();
    animal->FaceTowards(target);
    // On level ground, a target 2.5 away with DistanceRadius 1 puts the goal 1.5 along the line to
    // it; a target already within DistanceRadius is only faced.
    if (DistanceRadius > 0 && bestDistance > DistanceRadius) {
        engine::Vector3 towards = target - origin;
        towards.y = 0;
        const engine::Vector3 goal = origin + towards.normalized() * (bestDistance - DistanceRadius);
        StartRoutine(closeIn(origin, goal));
    }
    return true;
}

engine::Routine AttackAlignment::closeIn(engine::Vector3 from, engine::Vector3 to) {
    const double start = engine::Time::timeAsDouble();
    for (;;) {
        co_await engine::PhysicsStep();
        if (!animal) co_return;
        // With alignTime 0.15, t is 0.4 after 0.06 seconds; a time of zero skips the division and
        // arrives on the first physics step.
        const float t = alignTime > 0 ? static_cast<float>((engine::Time::timeAsDouble() - start) / alignTime) : 1.0f;
        engine::Vector3 p = engine::Vector3::Lerp(from, to, t);
        // The height is read anew each step, so the slide does not undo climbing or falling since
        // it began.
        p.y = animal->transform().position().y;
        animal->Teleport(p);
        if (t >= 1) co_return;
    }
}

}  // namespace animal
