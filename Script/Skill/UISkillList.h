#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace game {

class PlayerSkills;
class Skillbar;
class UISkillbarSlot;

// The HUD's skill list: one slot per bar slot's skill, built when the player's animal is loaded and
// refreshed every second and on the HUD's "UISkillList" push: learned state, level, cooldown, a cast
// button and an upgrade button.
class UISkillList : public engine::Behaviour {
public:
    // Shown while a player exists.
    engine::Ref<engine::SceneObject> panel;
    // The slot template (dormant instance carrying a UISkillbarSlot).
    engine::Ref<engine::SceneObject> slotPrefab;
    // One parent per slot.
    std::vector<engine::Ref<engine::SceneObject>> skillListTrans;
    // Taken from the player when the list is built.
    engine::Ref<engine::SceneObject> player;
    engine::Ref<Skillbar> skillbar;
    engine::Ref<PlayerSkills> skills;
    std::vector<engine::Ref<UISkillbarSlot>> skillBarSlots;

    // Rebuilds the slots for the current player's animal (the old slots are removed) and restarts the
    // once-a-second refresh.
    void ResetPlayerSkill();
    // Refreshes every slot from the skills (spelled so).
    void UpdateDate();

    // Follows the HUD's "UISkillList" push.
    void Start() override;
    void OnDestroy() override;

private:
    void clearSlots();
    engine::Event<>::Token hudListener_ = 0;
    void refreshSlot(UISkillbarSlot& view, int slotIndex);
};

}  // namespace game
