#include "Script/GameRegistration.h"

#include "Script/CameraValue.h"
#include "Script/Skill/ScriptableItem.h"
#include "Script/Skill/ScriptableSkill.h"

namespace game {
void RegisterAssetTypes() {
    RegisterSkillAssetTypes();
    RegisterCameraValueType();
    RegisterItemAssetTypes();
}
}  // namespace game
