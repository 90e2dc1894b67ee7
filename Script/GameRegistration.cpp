#include "Script/GameRegistration.h"

#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/ScriptableSkill.h"
#include "Script/Skin/CharacterSkinData.h"

namespace game {
void RegisterAssetTypes() {
    RegisterSkillAssetTypes();
    RegisterItemAssetTypes();
    engine::Resources::RegisterType<CharacterSkinData>("CharacterSkinData");
}
}  // namespace game
