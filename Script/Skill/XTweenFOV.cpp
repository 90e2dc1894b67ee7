/*
 * Copies the field of view between the tween's value and the camera, looking the camera up on each
 * call instead of relying on hasCamera.
 */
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

void XTweenFOV::ReadValue() {
    // Without a camera, value keeps what it held before.
    if (auto* cam = sceneObject().GetComponent<engine::Camera>()) value = cam->fieldOfView;
}

void XTweenFOV::ObjectType() {
    if (auto* cam = sceneObject().GetComponent<engine::Camera>()) cam->fieldOfView = value;
}

}  // namespace game
