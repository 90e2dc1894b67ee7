#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// A level on a character of its own (not the player's saved level).
class Level : public engine::Behaviour {
public:
    // The current level, 1 .. max.
    int current = 1;
    // The highest level.
    int max = 1;

    // Keeps current within 1 .. max (a current of 0 or less becomes 1); content values pass through it
    // when the component is created.
    void OnValidate();

    void Awake() override { OnValidate(); }
};

}  // namespace game
