#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

class Skillbar;

// Casts a skill bar slot's skill when its hot key goes down (unless a text field has the keyboard, or
// the skill is not ready). While the on-screen bar view (UISkillbar) is enabled it takes the keys and
// this stands down.
class SkillbarHotKeys : public engine::Behaviour {
public:
    engine::Ref<Skillbar> skillbar;

    void Update() override;
};

}  // namespace game
