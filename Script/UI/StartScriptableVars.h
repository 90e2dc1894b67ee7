#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace game {

// Raises OnStart once, when it first runs (if active).
class StartScriptableVars : public engine::Behaviour {
public:
    bool active = true;
    engine::Event<> OnStart;

    void Start() override;
};

}  // namespace game
