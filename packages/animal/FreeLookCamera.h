#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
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

// A third-person camera rig that follows its target. The rig sits at the target; the camera looks at
// the pivot from the state's offset, turned by the rig's yaw and pitch.
//
// Turning: the "Mouse X" / "Mouse Y" axes turn the view while `turnButton` is held (a press that began
// over a UI object does not count, however the pointer moves after) or while the cursor is locked;
// the pointer hides while a held button turns the view. A shared two-axis value (a finger drag on the
// screen) turns it too. The wheel moves the camera nearer or farther, within the distance limits,
// unless the pointer is over the UI.
//
// Keeping the view clear: a sphere of `collisionRadius` swept from the pivot towards the wanted place
// stops the camera in front of the first solid collider of `obstacleLayers` (triggers never), and the
// camera eases back out when the way clears; the camera never goes below the terrain height under
// it plus `groundMargin`.
class FreeLookCamera : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Target;
    engine::Ref<engine::Camera> cam;
    engine::Ref<CameraState> State;
    // Degrees per unit of mouse axis; 0 switches mouse turning off.
    float turnSpeed = 3;
    float minPitch = -30, maxPitch = 60;
    // The mouse button that turns the view while held (1: the right button).
    int turnButton = 1;
    // The finger-drag axis (screen pixels, already scaled by its writer; may be unset) and the degrees
    // per unit of it per frame.
    engine::Ref<Vector2Var> touchAxis;
    float touchTurnSpeed = 0.05f;
    // How fast the rig catches up with the target (per second; 0: at once).
    float followSpeed = 10;
    // The camera's distance from the pivot: the state's offset length kept within these limits
    // (metres); one wheel step moves it by zoomStep.
    float minDistance = 2, maxDistance = 12;
    float zoomStep = 1;
    float collisionRadius = 0.3f;
    int obstacleLayers = engine::Physics::DefaultRaycastLayers;
    float groundMargin = 0.5f;
    // How fast the camera goes back out once the way clears (metres per second).
    float recoverSpeed = 6;

    // Follows `target` (nullptr: stays where it is).
    void SetTarget(engine::SceneObject* target);
    // Switches to another framing (its distance, within the limits); nullptr is logged and ignored.
    void Set_State(CameraState* state);
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    // The distance the player chose (wheel) and the one shown after obstacles pulled the camera in.
    float distance() const;
    float shownDistance() const { return shown_; }
    // Whether the mouse turns the view this frame (the turn button held after a press off the UI, or
    // the cursor locked).
    bool turning() const { return dragging_ || locked_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void readMouse();
    // Where the camera may stand on the way from `pivot` along `direction`, at most `wanted` away.
    engine::Vector3 clearPlace(engine::Vector3 pivot, engine::Vector3 direction, float wanted);
    float floorAt(engine::Vector3 position) const;
    bool inObstacle(engine::Vector3 position) const;

    float yaw_ = 0;
    float pitch_ = 10;
    float distance_ = -1;  // below 0: the state's own distance
    float shown_ = -1;     // below 0: not placed yet
    bool dragging_ = false;
    bool locked_ = false;
    bool hidCursor_ = false;
};

}  // namespace animal
