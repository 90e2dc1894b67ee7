#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "packages/animal/ScriptableVariables.h"

namespace game {

// Shared camera values kept as content: where the camera rig sits, how it is turned and how its pivot
// is turned. JSON: {"type": "CameraValue", "cameraRigPos": [x, y, z], "cameraRigRot": [...],
// "pivotRot": [...]}; a missing vector stays zero.
class CameraValue : public animal::ScriptableVar {
public:
    engine::Vector3 cameraRigPos;
    engine::Vector3 cameraRigRot;
    engine::Vector3 pivotRot;

    virtual engine::Vector3 CameraRigPos() const { return cameraRigPos; }
    virtual void setCameraRigPos(engine::Vector3 v) { cameraRigPos = v; }
    virtual engine::Vector3 CameraRigRot() const { return cameraRigRot; }
    virtual void setCameraRigRot(engine::Vector3 v) { cameraRigRot = v; }
    virtual engine::Vector3 PivotRot() const { return pivotRot; }
    virtual void setPivotRot(engine::Vector3 v) { pivotRot = v; }

    void FromJson(const nlohmann::json& json) override;
};

// Makes "CameraValue" data assets loadable.
void RegisterCameraValueType();

}  // namespace game
