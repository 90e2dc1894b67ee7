/*
 * Eases a camera rig after its target and orbits the camera around a pivot above it. LateUpdate
 * moves the rig, adds mouse and touch input to the same yaw and pitch, then places the camera from
 * the current state, or from default framing when none is set. Awake looks for a camera only if
 * none was assigned.
 */
#include "packages/animal/FreeLookCamera.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/util/JsonFields.h"
#include "engine/util/Log.h"

namespace animal {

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
    // LateUpdate does not write the field of view, so it is applied here.
    if (cam) cam->fieldOfView = state->CamFOV;
}

void FreeLookCamera::Awake() {
    if (!cam) cam = sceneObject().GetComponentInChildren<engine::Camera>(true);
}

void FreeLookCamera::LateUpdate() {
    auto& rig = transform();
    if (Target) {
        const engine::Vector3 goal = Target->transform().position();
        const float dt = engine::Time::deltaTime();
        // Exponential easing is independent of frame rate: at speed 10 a frame of 0.02 s closes
        // about 18% of the gap, as do two of 0.01 s.
        const float t = followSpeed <= 0 ? 1.0f : 1.0f - std::exp(-followSpeed * dt);
        rig.setPosition(engine::Vector3::Lerp(rig.position(), goal, t));
    }
    if (turnSpeed > 0) {
        yaw_ += engine::Input::GetAxis("Mouse X") * turnSpeed;
        pitch_ = engine::Mathf::Clamp(pitch_ - engine::Input::GetAxis("Mouse Y") * turnSpeed, minPitch, maxPitch);
    }
    if (touchAxis) {
        yaw_ += touchAxis->Value.x * touchTurnSpeed;
        pitch_ = engine::Mathf::Clamp(pitch_ - touchAxis->Value.y * touchTurnSpeed, minPitch, maxPitch);
    }
    if (!cam) return;
    const CameraState fallback;
    const CameraState& s = State ? *State : fallback;
    // The pivot offset is added unrotated and only the camera's offset turns; at yaw and pitch 0
    // the default state puts the camera at (0, 1.5, -6) from the rig.
    const engine::Vector3 pivot = rig.position() + s.PivotPos;
    const engine::Quaternion turn = engine::Quaternion::Euler(pitch_, yaw_, 0);
    auto& camTransform = cam->transform();
    camTransform.setPosition(pivot + turn * s.CamPos);
    camTransform.LookAt(pivot);
}

}  // namespace animal
