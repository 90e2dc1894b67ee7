#include "Script/GameRegistration.h"

#include "Script/Skill/ScriptableSkill.h"

namespace game {
void RegisterAssetTypes() { RegisterSkillAssetTypes(); }
}  // namespace game
