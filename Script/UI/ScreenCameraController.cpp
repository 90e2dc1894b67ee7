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
        SetPressed(true);
    }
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
    if (count == 1) oneFinger();
    else twoFingers();
}

void ScreenCameraController::oneFinger() {
    const engine::Touch t = engine::Input::GetTouch(0);
    switch (t.phase) {
        case engine::TouchPhase::Began:
            if (IsMouseOveUGUI(t.fingerId)) {
                SetPressed(false);
                fingerCanTouch_1 = false;
                return;
            }
            fingerCanTouch_1 = true;
            TouchBegin(at(t));
            return;
        case engine::TouchPhase::Moved:
            if (!fingerCanTouch_1) return;
            if (IsMouseOveUGUI(t.fingerId)) {
                SetPressed(false);
                fingerCanTouch_1 = false;
                return;
            }
            TouchMove(at(t));
            return;
        case engine::TouchPhase::Ended:
            fingerCanTouch_1 = false;
            TouchEnd();
            return;
        default:
            return;
    }
}

void ScreenCameraController::twoFingers() {
    const engine::Touch first = engine::Input::GetTouch(0);
    switch (first.phase) {
        case engine::TouchPhase::Began:
            SetPressed(false);
            if (IsMouseOveUGUI(first.fingerId)) {
                fingerCanTouch_1 = false;
                return;
            }
            fingerCanTouch_1 = true;
            TouchBegin(at(first));
            break;
        case engine::TouchPhase::Moved:
            if (!fingerCanTouch_1) break;
            if (IsMouseOveUGUI(first.fingerId)) {
                SetPressed(false);
                return;
            }
            TouchMove(at(first));
            break;
        case engine::TouchPhase::Ended:
            fingerCanTouch_1 = false;
            TouchEnd();
            break;
        default:
            break;
    }
    if (fingerCanTouch_1) return;
    const engine::Touch second = engine::Input::GetTouch(1);
    switch (second.phase) {
        case engine::TouchPhase::Began:
            SetPressed(false);
            if (IsMouseOveUGUI(second.fingerId)) {
                fingerCanTouch_2 = false;
                return;
            }
            fingerCanTouch_2 = true;
            TouchBegin(at(second));
            return;
        case engine::TouchPhase::Moved:
            if (!fingerCanTouch_2) return;
            if (IsMouseOveUGUI(second.fingerId)) {
                SetPressed(false);
                return;
            }
            TouchMove(at(second));
            return;
        case engine::TouchPhase::Ended:
            fingerCanTouch_2 = false;
            TouchEnd();
            return;
        default:
            return;
    }
}

}  // namespace game
