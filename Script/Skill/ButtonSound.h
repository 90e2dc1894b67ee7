#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Gives a UI button the common click sound.
class ButtonSound : public engine::Behaviour {
public:
    // Bound to the button's click: plays the audio service's button source.
    void OnClick();
};

}  // namespace game
