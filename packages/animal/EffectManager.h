#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace animal {

// One effect of an animal: an object (usually with particle systems) below the animal.
struct Effect {
    int ID = 0;
    std::string Name;
    engine::Ref<engine::SceneObject> Instance;
};

// Shows and hides an animal's effects by id (trails, sprays, auras).
class EffectManager : public engine::Behaviour {
public:
    std::vector<Effect> Effects;

    // Shows the effects with this id and plays their particle systems; false when none has it.
    bool PlayEffect(int id);
    // Stops their particle systems and hides them; false when none has the id.
    bool StopEffect(int id);
};

}  // namespace animal
