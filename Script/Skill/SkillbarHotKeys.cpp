#include "Script/Skill/SkillbarHotKeys.h"

#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/Skillbar.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"

namespace game {
namespace {
bool anyTextFieldFocused() {
    for (auto* field : engine::FindObjectsOfType<engine::InputField>())
        if (field->isFocused()) return true;
    return false;
}
}  // namespace

void SkillbarHotKeys::Update() {
    if (!skillbar || !skillbar->skills) return;
    PlayerSkills& skills = *skillbar->skills;
    for (const SkillbarEntry& slot : skillbar->slots) {
        if (slot.reference.empty() || !engine::Input::GetKeyDown(slot.hotKey)) continue;
        if (anyTextFieldFocused()) return;
        const int index = skills.GetSkillIndexByName(slot.reference);
        if (index >= 0 && skills.skills[static_cast<std::size_t>(index)].CanCast(skills.sceneObject()))
            skills.StartCast(index);
    }
}

}  // namespace game
