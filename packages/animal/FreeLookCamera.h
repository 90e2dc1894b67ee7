#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Resources.h"
#include "packages/animal/ScriptableVariables.h"

namespace animal {

// How the free-look camera frames its target: the pivot above the target, the camera's offset from
// the pivot and the field of view. JSON: {"type": "CameraState", "pivotPos": [0, 1.5, 0],
// "camPos": [0, 0, -6], "camFOV": 60}; missing fields keep these defaults.
class CameraState : public engine::DataAsset {
public:
    engine::Vector3 PivotPos{0, 1.5f, 0};
    engine::Vector3 CamPos{0, 0, -6};
    float CamFOV = 60;

    // Reads the fields; a field of the wrong shape marks the asset broken.
    void FromJson(const nlohmann::json& json) override;
};

// A third-person camera rig that follows its target and turns with the "Mouse X" / "Mouse Y" axes and
// with a shared two-axis value (a finger drag on the screen).
// The rig sits at the target; the camera looks at the pivot from the state's offset.
class FreeLookCamera : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Target;
    engine::Ref<engine::Camera> cam;
    engine::Ref<CameraState> State;
    // Degrees per unit of mouse axis; 0 switches turning off.
    float turnSpeed = 3;
    float minPitch = -30, maxPitch = 60;
    // The finger-drag axis (screen pixels, already scaled by its writer; may be unset) and the degrees
    // per unit of it per frame.
    engine::Ref<Vector2Var> touchAxis;
    float touchTurnSpeed = 0.05f;
    // How fast the rig catches up with the target (per second; 0: at once).
    float followSpeed = 10;

    // Follows `target` (nullptr: stays where it is).
    void SetTarget(engine::SceneObject* target);
    // Switches to another framing; nullptr is logged and ignored.
    void Set_State(CameraState* state);
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    void Awake() override;
    void LateUpdate() override;

private:
    float yaw_ = 0;
    float pitch_ = 10;
};

}  // namespace animal
