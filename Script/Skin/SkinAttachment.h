#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace game {

// On the player's animal in a game scene: the special-effect object of the skin it wears, destroyed
// when another skin's effect replaces it.
class SkinAttachment : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> currentEffect;
};

}  // namespace game
