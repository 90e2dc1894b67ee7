/*
 * Translates touch phases into an axis value and a pressed flag, both kept in shared variables.
 * Each frame Update first raises the axis as earlier frames left it, and then hands the touches to
 * fingerStep. That method picks TouchBegin, TouchMove or TouchEnd from the phase and from whether
 * the finger is over the interface. The per-finger flags carry the decision made when a touch
 * began over to its later frames.
 */
#include "Script/UI/ScreenCameraController.h"

#include "engine/input/Input.h"
#include "engine/ui/UiEvents.h"

namespace game {
namespace {
engine::Vector3 at(const engine::Touch& t) { return {t.position.x, t.position.y, 0}; }
}  // namespace

void ScreenCameraController::SetPressed(bool value) {
    if (pressed) pressed->Value = value;
}

void ScreenCameraController::SetAxisValue(engine::Vector2 value) {
    if (invertX) value.x = -value.x;
    if (invertY) value.y = -value.y;
    if (axisValue) axisValue->Value = value;
}

bool ScreenCameraController::IsMouseOveUGUI(int fingerId) { return engine::UiEvents::IsPointerOverGameObject(fingerId); }

void ScreenCameraController::TouchBegin(engine::Vector3 position) {
    SetPressed(true);
    _begin_point = position;
}

void ScreenCameraController::TouchMove(engine::Vector3 position) {
    if (Pressed()) {
        _move_value = position.x - _begin_point.x;
        _move_value2 = position.y - _begin_point.y;
        SetAxisValue({_move_value * mult * sensitivityX, _move_value2 * mult * sensitivityY});
    } else {
        // Not pressed, for example after the finger crossed the interface with several fingers
        // down: this move only restarts the drag here, so the axis does not jump by the distance
        // covered meanwhile.
        SetPressed(true);
    }
    // The start point follows the finger, so each value is the step since the last move: from x
    // 100 to 110 at sensitivity 1 gives 10 * 3 = 30.
    _begin_point = position;
}

void ScreenCameraController::TouchEnd() {
    SetPressed(false);
    SetAxisValue({0, 0});
}

void ScreenCameraController::Update() {
    OnAxisChange.Invoke(AxisValue());
    const int count = engine::Input::touchCount();
    if (count == 0) return;
    if (count == 1) {
        fingerStep(engine::Input::GetTouch(0), fingerCanTouch_1, false);
        return;
    }
    // Two or more: finger 0 first; finger 1 drives only while finger 0 does not.
    if (fingerStep(engine::Input::GetTouch(0), fingerCanTouch_1, true) || fingerCanTouch_1) return;
    fingerStep(engine::Input::GetTouch(1), fingerCanTouch_2, true);
}

bool ScreenCameraController::fingerStep(const engine::Touch& t, bool& canTouch, bool severalFingers) {
    const bool overUi = IsMouseOveUGUI(t.fingerId);
    switch (t.phase) {
        case engine::TouchPhase::Began:
            if (severalFingers) SetPressed(false);
            if (overUi) {
                SetPressed(false);
                canTouch = false;
                return true;
            }
            canTouch = true;
            TouchBegin(at(t));
            // With several fingers this returns false, yet Update still stops there for finger 0,
            // because its flag was just set.
            return !severalFingers;
        case engine::TouchPhase::Moved:
            if (!canTouch) return false;
            if (overUi) {
                // One finger gives up its drag; with several the finger keeps it for when it leaves the UI.
                SetPressed(false);
                if (!severalFingers) canTouch = false;
                return true;
            }
            TouchMove(at(t));
            return false;
        case engine::TouchPhase::Ended:
            canTouch = false;
            TouchEnd();
            return false;
        default:
            return false;
    }
}

}  // namespace game
