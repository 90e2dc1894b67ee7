#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "packages/animal/ScriptableVariables.h"

namespace game {

// Turns finger drags that start on the free part of the screen (not on the interface) into a two-axis
// value the camera rig reads: the last movement in pixels times 3 times the sensitivity, kept while
// the finger rests and back to zero when any finger lifts. With two fingers the second drives the
// axis while the first rests on a control.
class ScreenCameraController : public engine::Behaviour {
public:
    // Axis gain per pixel, after the fixed gain mult.
    float sensitivityX = 1;
    float sensitivityY = 1;
    bool invertX = false;
    bool invertY = false;
    // The shared output the camera rig reads, and whether a drag is in progress.
    engine::Ref<animal::Vector2Var> axisValue;
    engine::Ref<animal::BoolVar> pressed;
    // Raised every frame with the axis.
    engine::Event<engine::Vector2> OnAxisChange;
    static constexpr float mult = 3;

    // Fingers 0 and 1 started off the interface and drive the axis.
    bool fingerCanTouch_1 = false;
    bool fingerCanTouch_2 = false;
    engine::Vector3 _begin_point;
    // The last x and y movements, pixels.
    float _move_value = 0;
    float _move_value2 = 0;

    bool Pressed() const { return pressed && pressed->Value; }
    void SetPressed(bool value);
    engine::Vector2 AxisValue() const { return axisValue ? axisValue->Value : engine::Vector2{}; }
    // Stores the value with the inversions applied.
    void SetAxisValue(engine::Vector2 value);
    // The pointer (or finger `fingerId`) is over an interface element.
    static bool IsMouseOveUGUI(int fingerId = -1);

    void TouchBegin(engine::Vector3 position);
    void TouchMove(engine::Vector3 position);
    void TouchEnd();

    void Update() override;

private:
    // One finger's part of the frame: `canTouch` is its flag, `severalFingers` whether more than one
    // finger is down. Returns whether the frame's touch handling stops here.
    bool fingerStep(const engine::Touch& t, bool& canTouch, bool severalFingers);
};

}  // namespace game
