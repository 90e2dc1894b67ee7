#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// A coin pick-up in the world: content binds its interaction event to OnInteract.
class ItemCoins : public engine::Behaviour {
public:
    int coinNum = 1;

    // Pays coinNum coins to the player.
    void OnInteract();
};

}  // namespace game
