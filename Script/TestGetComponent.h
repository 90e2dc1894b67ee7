#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// A test scene's check: logs "=============success----" when its object has a box collider.
class TestGetComponent : public engine::Behaviour {
public:
    void TestGetComponent1();
};

}  // namespace game
