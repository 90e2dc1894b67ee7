#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace game {

// Test-scene buttons that move an object up or down by a fixed step along the world's vertical.
class TestUpDown : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> _trans;
    // Units per press.
    float _value = 0;

    void MoveUp();
    void MoveDown();
};

}  // namespace game
