#include "Script/Skill/XTweenFOV.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/util/Log.h"

namespace game {

void XTweenFOV::Awake() {
    hasCamera = sceneObject().GetComponent<engine::Camera>() != nullptr;
    if (!hasCamera)
        engine::Log::Error(sceneObject().name() +
                           " is missing a Camera, Tween requires Camera component to do it's job.");
}

void XTweenFOV::SetValue() {
    if (auto* cam = sceneObject().GetComponent<engine::Camera>()) value = cam->fieldOfView;
    startFOV = from;
    endFOV = to;
}

void XTweenFOV::ChangeValue(float factor) {
    factor = engine::Mathf::Clamp01(factor);
    value = startFOV + (endFOV - startFOV) * factor;
    ObjectType();
}

void XTweenFOV::ObjectType() {
    if (auto* cam = sceneObject().GetComponent<engine::Camera>()) cam->fieldOfView = value;
}

void XTweenFOV::SetStartValue() {
    startFOV = value;
    endFOV = to;
}

void XTweenFOV::SetEndValue() {
    startFOV = from;
    endFOV = value;
}

}  // namespace game
