#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace game {

class Skillbar;

// Casts a skill bar slot's skill when its hot key goes down (unless a text field has the keyboard, or
// the skill is not ready). The HUD's bar view takes this over when it exists; until then this keeps
// the bar's keys working.
class SkillbarHotKeys : public engine::Behaviour {
public:
    engine::Ref<Skillbar> skillbar;

    void Update() override;
};

}  // namespace game
