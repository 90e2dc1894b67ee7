/*
 * Spawns the jet's template under the caster's effect mount and gives the copy its caster, damage
 * and lifetime, with the numbers taken at the cast level.
 */
#include "Script/Skill/JetSkill.h"

#include "Script/Skill/Jet.h"
#include "engine/util/JsonFields.h"
#include "Script/Skill/Skills.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace game {

void JetSkill::Apply(engine::SceneObject& caster, int level, engine::Vector3) {
    const engine::ObjectTemplate* t = RequireTemplate(jet, ": missing projectile");
    if (!t) return;
    engine::SceneObject* mount = RequireEffectMount(caster, name());
    if (!mount) return;
    engine::SceneObject& copy = engine::Instantiate(*t, mount);
    // A template without a Jet still appears under the mount, but receives no caster, damage or
    // lifetime.
    if (auto* effect = copy.GetComponent<Jet>()) {
        effect->caster = caster;
        effect->damage = damage.Get(level);
        effect->destroyAfter = releaseTime.Get(level);
    }
}

void JetSkill::FromJson(const nlohmann::json& j) {
    DamageSkill::FromJson(j);
    jet = engine::JsonFields(j).String("jet", jet);
}

}  // namespace game
