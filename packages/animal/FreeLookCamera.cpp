#include "packages/animal/FreeLookCamera.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/util/Log.h"

namespace animal {
namespace {
engine::Vector3 readVector(const nlohmann::json& json, const char* key, engine::Vector3 fallback) {
    auto it = json.find(key);
    if (it == json.end()) return fallback;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
        throw std::invalid_argument(std::string("\"") + key + "\" must be [x, y, z]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}
}  // namespace

void CameraState::FromJson(const nlohmann::json& json) {
    PivotPos = readVector(json, "pivotPos", PivotPos);
    CamPos = readVector(json, "camPos", CamPos);
    if (auto it = json.find("camFOV"); it != json.end()) {
        if (!it->is_number() || it->get<double>() <= 0 || it->get<double>() >= 180)
            throw std::invalid_argument("\"camFOV\" must be a number between 0 and 180");
        CamFOV = it->get<float>();
    }
}

void FreeLookCamera::SetTarget(engine::SceneObject* target) { Target = target; }

void FreeLookCamera::Set_State(CameraState* state) {
    if (!state) {
        engine::Log::Error("FreeLookCamera: no camera state given");
        return;
    }
    State = state;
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
        const float t = followSpeed <= 0 ? 1.0f : 1.0f - std::exp(-followSpeed * dt);
        rig.setPosition(engine::Vector3::Lerp(rig.position(), goal, t));
    }
    if (turnSpeed > 0) {
        yaw_ += engine::Input::GetAxis("Mouse X") * turnSpeed;
        pitch_ = engine::Mathf::Clamp(pitch_ - engine::Input::GetAxis("Mouse Y") * turnSpeed, minPitch, maxPitch);
    }
    if (!cam) return;
    const CameraState fallback;
    const CameraState& s = State ? *State : fallback;
    const engine::Vector3 pivot = rig.position() + s.PivotPos;
    const engine::Quaternion turn = engine::Quaternion::Euler(pitch_, yaw_, 0);
    auto& camTransform = cam->transform();
    camTransform.setPosition(pivot + turn * s.CamPos);
    camTransform.LookAt(pivot);
}

}  // namespace animal
