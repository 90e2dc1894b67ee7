#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace game {

// Turns a preview model about the world up axis while one finger (or the mouse) drags across it,
// once a press has hit one of its colliders.
class DragRotate : public engine::Behaviour {
public:
    float rotationSpeed = 5;
    engine::Vector2 previousTouchPosition;
    bool isDragging = false;
    engine::RaycastHit hit;

    void Update() override;

private:
    bool pressHits(engine::Vector2 screenPoint);
    void turn(float x);
};

}  // namespace game
