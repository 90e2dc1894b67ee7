#pragma once
#include <string>

namespace engine {
class SceneObject;
}
namespace game {
class PlayerSkills;
}

namespace content {

// Registers the templates the skill kinds place in the world, under "Effect/Skill/": the claw, the
// freeze area with its frost overlay, the ice arrows, the water jet, the wind shot, the shield, sprint
// and battle-cry auras with their splash, and the teleport.
void RegisterSkillEffectTemplates();
// Gives a player animal its skill list (the skill assets named for `animalName`, in bar order), its
// skill bar with the hot keys 1 to 6, and an effect mount "EffectMount" with its aim point "Aim",
// `reach` ahead at `height`. Returns the skill component.
game::PlayerSkills& AddPlayerSkills(engine::SceneObject& root, const std::string& animalName, float height, float reach);
// The skill list and skill bar alone, as the menus show them before there is a player (no hot keys, no
// effects). Add to an inactive object and activate it: the skills load their saved levels then.
game::PlayerSkills& AddMenuSkillList(engine::SceneObject& root, const std::string& animalName);

}  // namespace content
