#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace game {

class PlayerSkills;
class UISkillSlot;

// The skill window: one row per skill of the player's animal with its name and level, description,
// cooldown, a cast button and a learn or upgrade button; refreshed every frame.
class UISkills : public engine::Behaviour {
public:
    // The row template (dormant instance carrying a UISkillSlot).
    engine::Ref<engine::SceneObject> slotPrefab;
    // Parent of the rows.
    engine::Ref<engine::SceneObject> content;
    // Not written.
    engine::Ref<engine::Text> skillExperienceText;

    void Update() override;

private:
    void showRow(UISkillSlot& view, PlayerSkills& skills, int index);
};

}  // namespace game
