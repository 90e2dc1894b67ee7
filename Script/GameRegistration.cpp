/*
 * Runs the skill, camera and item registrations, then adds CharacterSkinData itself under the type
 * name "CharacterSkinData".
 */
#include "Script/GameRegistration.h"

#include "Script/CameraValue.h"
#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/ScriptableSkill.h"
#include "Script/Skin/CharacterSkinData.h"

namespace game {
void RegisterAssetTypes() {
    RegisterSkillAssetTypes();
    RegisterCameraValueType();
    RegisterItemAssetTypes();
    engine::Resources::RegisterType<CharacterSkinData>("CharacterSkinData");
}
}  // namespace game
