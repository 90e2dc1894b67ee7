#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace game {

class Player;

// A sprint aura: raises sprintEvent with true when it first runs and with false when it is destroyed
// (content binds it to the player's sprint).
class Sprint : public engine::Behaviour {
public:
    // Carried; not read.
    engine::Ref<Player> player;
    float destroyAfter = 10;
    engine::Event<bool> sprintEvent;

    void Start() override { sprintEvent.Invoke(true); }
    void OnDestroy() override { sprintEvent.Invoke(false); }
};

}  // namespace game
