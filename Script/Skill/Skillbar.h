#pragma once
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace game {

class PlayerSkills;

// One slot of the skill bar: the skill (or item) it shows and the key that triggers it.
struct SkillbarEntry {
    // Empty: an empty slot.
    std::string reference;
    engine::KeyCode hotKey = engine::KeyCode::None;
};

// The six-slot skill bar beside the player's skills: slot i shows skill i of the list and is triggered
// by number key i + 1.
class Skillbar : public engine::Behaviour {
public:
    static constexpr int SlotCount = 6;
    // The key of a saved slot: object name + "_skillbar_" + slot index.
    static constexpr const char* SavedSlotInfix = "_skillbar_";

    engine::Ref<PlayerSkills> skills;
    std::array<SkillbarEntry, SlotCount> slots = {{{"", engine::KeyCode::Alpha1},
                                                    {"", engine::KeyCode::Alpha2},
                                                    {"", engine::KeyCode::Alpha3},
                                                    {"", engine::KeyCode::Alpha4},
                                                    {"", engine::KeyCode::Alpha5},
                                                    {"", engine::KeyCode::Alpha6}}};

    // Puts the name of skill i into slot i, for the skills that fit.
    void LoadSkillbar();
    // Stores every slot's reference and saves the store.
    void SaveSkillbar() const;

    void Start() override { LoadSkillbar(); }
};

}  // namespace game
