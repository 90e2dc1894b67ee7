/*
 * Loads the shared camera vectors from JSON, passing each one's current value as the fallback, and
 * registers the type under the name "CameraValue".
 */
#include "Script/CameraValue.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Resources.h"
#include "engine/util/JsonFields.h"

namespace game {

void CameraValue::FromJson(const nlohmann::json& json) {
    engine::JsonFields fields(json);
    cameraRigPos = fields.Vec3("cameraRigPos", cameraRigPos);
    cameraRigRot = fields.Vec3("cameraRigRot", cameraRigRot);
    pivotRot = fields.Vec3("pivotRot", pivotRot);
}

void RegisterCameraValueType() { engine::Resources::RegisterType<CameraValue>("CameraValue"); }

}  // namespace game
