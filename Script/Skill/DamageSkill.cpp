/*
 * Adds a level-based damage value to the base skill's tooltip and JSON loading, and finds the
 * mount on a caster for skills that need one.
 */
#include "Script/Skill/DamageSkill.h"

#include "Script/Skill/Skills.h"
#include "engine/util/JsonFields.h"
#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"

namespace game {

std::string DamageSkill::ToolTip(int level, bool showRequirements) const {
    std::string tip = ScriptableSkill::ToolTip(level, showRequirements);
    // Runs on the finished base text, so a placeholder anywhere in it is filled.
    ReplaceAll(tip, "{DAMAGE}", std::to_string(damage.Get(level)));
    return tip;
}

void DamageSkill::FromJson(const nlohmann::json& j) {
    ScriptableSkill::FromJson(j);
    damage = ReadLevelBased(engine::JsonFields(j), "damage", damage);
}

engine::SceneObject* DamageSkill::RequireEffectMount(engine::SceneObject& caster, const std::string& skillName) {
    auto* skills = caster.GetComponent<Skills>();
    // A missing Skills component and an unset mount end in the same error and null, so callers
    // must check the result.
    engine::SceneObject* mount = skills ? skills->effectMount.get() : nullptr;
    if (!mount) engine::Log::Error(skillName + ": " + caster.name() + " has no effect mount");
    return mount;
}

}  // namespace game
