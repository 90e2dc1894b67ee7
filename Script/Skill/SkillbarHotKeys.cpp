/*
 * Polls the slots' hot keys every frame and starts the cast of the skill that a pressed slot
 * names.
 */
#include "Script/Skill/SkillbarHotKeys.h"

#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/Skillbar.h"
#include "Script/Skill/UISkillbar.h"
#include "Script/Skill/UIUtils.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace game {

void SkillbarHotKeys::Update() {
    // The on-screen bar casts on the same keys while it is there.
    if (UISkillbar::main || !skillbar || !skillbar->skills) return;
    PlayerSkills& skills = *skillbar->skills;
    for (const SkillbarEntry& slot : skillbar->slots) {
        if (slot.reference.empty() || !engine::Input::GetKeyDown(slot.hotKey)) continue;
        // Asked only once a key is down. It ends the whole scan, because typing blocks every slot
        // alike.
        if (UIUtils::AnyInputActive()) return;
        // Found by name, so a slot need not sit at its skill's index. A name that is no skill
        // gives -1 and is passed over.
        const int index = skills.GetSkillIndexByName(slot.reference);
        if (index >= 0 && skills.skills[static_cast<std::size_t>(index)].CanCast(skills.sceneObject()))
            skills.StartCast(index);
    }
}

}  // namespace game
