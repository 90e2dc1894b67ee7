#include "Script/GameRegistration.h"

#include "Script/Skill/ScriptableSkill.h"
#include "Script/Skin/CharacterSkinData.h"

namespace game {
void RegisterAssetTypes() {
    RegisterSkillAssetTypes();
    engine::Resources::RegisterType<CharacterSkinData>("CharacterSkinData");
}
}  // namespace game
