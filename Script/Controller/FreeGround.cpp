#include "Script/Controller/FreeGround.h"

#include "engine/nav/NavMesh.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

namespace game {
namespace {
// The probe looks down this far from above the point and on below it: taller than any prop.
constexpr float kProbeAbove = 60;
constexpr float kProbeBelow = 5;
// How far the navigation mesh is searched for a free point: wider than the largest rock.
constexpr float kReach = 30;
}  // namespace

bool UnderBlockingProp(engine::Vector3 point) {
    const int props = engine::LayerMask::GetMask({"Tree"});
    if (props == 0) return false;
    return engine::Physics::Raycast(point + engine::Vector3{0, kProbeAbove, 0}, engine::Vector3::down(),
                                    kProbeAbove + kProbeBelow, props, engine::QueryTriggerInteraction::Ignore)
        .has_value();
}

engine::Vector3 OffBlockingProps(engine::Vector3 point) {
    if (!engine::NavMesh::active() || !UnderBlockingProp(point)) return point;
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(point, hit, kReach, engine::NavMesh::AllAreas)) return point;
    return hit.position;
}

}  // namespace game
