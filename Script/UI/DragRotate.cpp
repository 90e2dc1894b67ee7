/*
 * Polls touch or mouse input each frame and turns the object by the horizontal movement since the
 * last handled position. A press must hit the object first; after that the drag goes on even when
 * the pointer leaves it.
 */
#include "Script/UI/DragRotate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

namespace game {
using engine::Input;

bool DragRotate::pressHits(engine::Vector2 screenPoint) {
    auto* cam = engine::Camera::main();
    if (!cam) return false;
    auto result = engine::Physics::Raycast(cam->ScreenPointToRay(screenPoint));
    if (!result) return false;
    hit = *result;
    // The nearest hit must belong to this very object: something in front of it, or a collider on
    // a child object, does not start a drag.
    return hit.collider && &hit.collider->sceneObject() == &sceneObject();
}

void DragRotate::turn(float x) {
    // At speed 5, moving 10 pixels to the right in a 0.02 s frame gives -(10 * 5 * 0.02) = -1
    // degree.
    float degrees = -(x - previousTouchPosition.x) * rotationSpeed * engine::Time::deltaTime();
    auto& t = transform();
    // Multiplying from the left turns about the world's up axis, even when the model itself is
    // tilted.
    t.setRotation(engine::Quaternion::AngleAxis(degrees, engine::Vector3::up()) * t.rotation());
}

void DragRotate::Update() {
    if (Input::touchCount() == 1) {
        engine::Touch touch = Input::GetTouch(0);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                if (pressHits(touch.position)) {
                    isDragging = true;
                    previousTouchPosition = touch.position;
                }
                break;
            case engine::TouchPhase::Moved:
                if (isDragging) {
                    turn(touch.position.x);
                    previousTouchPosition = touch.position;
                }
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                isDragging = false;
                break;
            default:
                break;
        }
        // A single touch is handled completely above, so the mouse branch cannot apply the same
        // movement twice.
        return;
    }
    engine::Vector2 mouse = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        if (pressHits(mouse)) {
            isDragging = true;
            previousTouchPosition = mouse;
        }
    } else if (Input::GetMouseButton(0) && isDragging) {
        turn(mouse.x);
        previousTouchPosition = mouse;
    } else if (Input::GetMouseButtonUp(0)) {
        isDragging = false;
    }
}

}  // namespace game
