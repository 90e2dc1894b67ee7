#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

// Scene moves for buttons.
class TransportScene : public engine::Behaviour {
public:
    // Loads the named scene at once, without the loading scene.
    void TransportScene1(const std::string& scene);
    // Moves to the named scene through the loading scene: stores it as the scene to load and opens
    // "LoadScreen".
    void TransportScene2(const std::string& scene);
};

}  // namespace game
