#include "packages/animal/FreeLookCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/UiEvents.h"
#include "engine/util/JsonFields.h"
#include "engine/util/Log.h"

namespace animal {
namespace {
// How close the camera may come to the pivot when an obstacle pulls it in (metres).
constexpr float kNearest = 0.25f;
// Rounds of "cast, then lift over the ground" before the place is taken.
constexpr int kClearRounds = 3;

engine::Vector3 directionOf(const engine::Vector3& offset) {
    const float length = offset.magnitude();
    return length > 1e-4f ? offset * (1.0f / length) : engine::Vector3{0, 0, -1};
}
}  // namespace

void CameraState::FromJson(const nlohmann::json& json) {
    engine::JsonFields fields(json);
    PivotPos = fields.Vec3("pivotPos", PivotPos);
    CamPos = fields.Vec3("camPos", CamPos);
    CamFOV = fields.Float("camFOV", CamFOV);
    // A field of view of 0 or 180 degrees or more has no picture.
    if (CamFOV <= 0 || CamFOV >= 180) fields.Fail("camFOV", "must be a number between 0 and 180");
}

void FreeLookCamera::SetTarget(engine::SceneObject* target) { Target = target; }

void FreeLookCamera::Set_State(CameraState* state) {
    if (!state) {
        engine::Log::Error("FreeLookCamera: no camera state given");
        return;
    }
    State = state;
    distance_ = -1;
    if (cam) cam->fieldOfView = state->CamFOV;
}

float FreeLookCamera::distance() const {
    if (distance_ >= 0) return distance_;
    const float own = State ? State->CamPos.magnitude() : CameraState{}.CamPos.magnitude();
    return std::clamp(own, std::min(minDistance, maxDistance), std::max(minDistance, maxDistance));
}

void FreeLookCamera::Awake() {
    if (!cam) cam = sceneObject().GetComponentInChildren<engine::Camera>(true);
}

void FreeLookCamera::OnDisable() {
    dragging_ = false;
    if (hidCursor_) engine::Input::setCursorVisible(true);
    hidCursor_ = false;
}

void FreeLookCamera::readMouse() {
    using engine::Input;
    locked_ = Input::cursorLockState() == engine::CursorLockMode::Locked;
    // A press over the UI belongs to the UI: it never turns the view, wherever the pointer goes after.
    if (Input::GetMouseButtonDown(turnButton)) dragging_ = !locked_ && !engine::UiEvents::IsPointerOverGameObject();
    if (!Input::GetMouseButton(turnButton) || locked_) dragging_ = false;
    if (dragging_ != hidCursor_) {
        Input::setCursorVisible(!dragging_);
        hidCursor_ = dragging_;
    }
    // The press itself never turns (whatever the pointer did before it in this frame); the drag does.
    if (turnSpeed > 0 && (locked_ || (dragging_ && !Input::GetMouseButtonDown(turnButton)))) {
        yaw_ += Input::GetAxis("Mouse X") * turnSpeed;
        pitch_ = engine::Mathf::Clamp(pitch_ - Input::GetAxis("Mouse Y") * turnSpeed, minPitch, maxPitch);
    }
    const float wheel = Input::mouseScrollDelta().y;
    if (wheel != 0 && (locked_ || !engine::UiEvents::IsPointerOverGameObject())) {
        const float lo = std::min(minDistance, maxDistance), hi = std::max(minDistance, maxDistance);
        distance_ = std::clamp(distance() - wheel * zoomStep, lo, hi);
    }
}

float FreeLookCamera::floorAt(engine::Vector3 position) const {
    float floor = -engine::Physics::Infinity;
    for (const engine::Terrain* terrain : engine::Terrain::activeTerrains()) {
        if (!terrain->terrainData()) continue;
        const engine::Vector3 corner = terrain->GetPosition();
        const engine::Vector3 size = terrain->terrainData()->size();
        // Beyond a terrain's edge its edge height still holds, as the terrain's own sampling does.
        const bool over = position.x >= corner.x && position.z >= corner.z && position.x <= corner.x + size.x &&
                          position.z <= corner.z + size.z;
        if (!over && floor > -engine::Physics::Infinity) continue;
        floor = std::max(floor, terrain->SampleHeight(position) + corner.y + groundMargin);
    }
    return floor;
}

engine::Vector3 FreeLookCamera::clearPlace(engine::Vector3 pivot, engine::Vector3 direction, float wanted) {
    engine::Vector3 place = pivot + direction * wanted;
    for (int round = 0; round < kClearRounds; ++round) {
        const engine::Vector3 way = place - pivot;
        const float length = way.magnitude();
        if (length < 1e-4f) break;
        const auto hit = engine::Physics::SphereCast(pivot, collisionRadius, way * (1.0f / length), length, obstacleLayers,
                                                     engine::QueryTriggerInteraction::Ignore);
        if (hit) place = pivot + way * (std::max(kNearest, hit->distance) / length);
        const float floor = floorAt(place);
        const bool lifted = place.y < floor;
        if (lifted) place.y = floor;
        // Clear of colliders and over the ground: done. Lifted: the new place is cast again.
        if (!lifted) break;
    }
    const float floor = floorAt(place);
    if (place.y < floor) place.y = floor;
    // A last lift may have put it into something after all: then in towards the pivot until clear.
    const engine::Vector3 from = place;
    for (int step = 1; step <= kClearRounds * 3 && inObstacle(place); ++step) {
        place = from + (pivot - from) * (static_cast<float>(step) / (kClearRounds * 3));
        place.y = std::max(place.y, floorAt(place));
    }
    return place;
}

bool FreeLookCamera::inObstacle(engine::Vector3 position) const {
    return !engine::Physics::OverlapSphere(position, collisionRadius * 0.5f, obstacleLayers,
                                           engine::QueryTriggerInteraction::Ignore)
                .empty();
}

void FreeLookCamera::LateUpdate() {
    auto& rig = transform();
    const float dt = engine::Time::deltaTime();
    if (Target) {
        const engine::Vector3 goal = Target->transform().position();
        const float t = followSpeed <= 0 ? 1.0f : 1.0f - std::exp(-followSpeed * dt);
        rig.setPosition(engine::Vector3::Lerp(rig.position(), goal, t));
    }
    readMouse();
    if (touchAxis) {
        yaw_ += touchAxis->Value.x * touchTurnSpeed;
        pitch_ = engine::Mathf::Clamp(pitch_ - touchAxis->Value.y * touchTurnSpeed, minPitch, maxPitch);
    }
    if (!cam) return;
    const CameraState fallback;
    const CameraState& s = State ? *State : fallback;
    const engine::Vector3 pivot = rig.position() + s.PivotPos;
    const engine::Vector3 direction = engine::Quaternion::Euler(pitch_, yaw_, 0) * directionOf(s.CamPos);
    const float wanted = distance();
    const engine::Vector3 clear = clearPlace(pivot, direction, wanted);
    const float allowed = (clear - pivot).magnitude();
    // In at once (never through the obstacle), back out smoothly.
    if (shown_ < 0 || allowed <= shown_) shown_ = allowed;
    else shown_ = std::min(allowed, shown_ + recoverSpeed * dt);
    engine::Vector3 place = shown_ >= allowed - 1e-4f ? clear : pivot + (clear - pivot) * (shown_ / allowed);
    const float floor = floorAt(place);
    if (place.y < floor) place.y = floor;
    auto& camTransform = cam->transform();
    camTransform.setPosition(place);
    if ((pivot - place).sqrMagnitude() > 1e-6f) camTransform.LookAt(pivot);
}

}  // namespace animal
