#include "Script/GameRegistration.h"

#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/ScriptableSkill.h"

namespace game {
void RegisterAssetTypes() {
    RegisterSkillAssetTypes();
    RegisterItemAssetTypes();
}
}  // namespace game
