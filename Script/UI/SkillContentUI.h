#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace game {

class PlayerSkills;
class Skillbar;
class UISkillPanelSlot;

// The menu's skills page: one card per skill of the player's animal with its icon, level, the level it
// needs and an upgrade button.
class SkillContentUI : public engine::Behaviour {
public:
    // Shown only while a player exists.
    engine::Ref<engine::SceneObject> panel;
    std::vector<engine::Ref<UISkillPanelSlot>> skillPanelSlots;
    engine::Ref<engine::SceneObject> player;
    engine::Ref<Skillbar> skillbar;
    engine::Ref<PlayerSkills> skills;

    // Fills every card from the player's skills.
    void UpdateSkill();
    // Returns lines 3 onward of a skill tooltip, each ending in a line break, with "Damage", "Cooldown",
    // "Effect duration" and "Speed Boost" in the current language (a missing term keeps the word).
    static std::string TipsText(const std::string& toolTip);

    void Start() override;
    void OnEnable() override;

private:
    // Takes the player and its skill components where not set; returns whether there is a player.
    bool findPlayer();
    void fillCard(UISkillPanelSlot& card);
};

}  // namespace game
