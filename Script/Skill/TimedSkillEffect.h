#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

// What the damage skills' effects share: they end destroyAfter seconds after they first run, and the
// damage the skill gave them is what their attack triggers (hit volumes on the template) strike with.
class TimedSkillEffect : public engine::Behaviour {
public:
    // Seconds from the first run to the end.
    float destroyAfter = 10;
    engine::Ref<engine::SceneObject> caster;
    // Damage of one hit of the effect's attack triggers.
    int damage = 1;

    // Ends the effect now.
    void DestroySelf();

    void Start() override;
};

}  // namespace game
