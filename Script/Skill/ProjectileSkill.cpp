#include "Script/Skill/ProjectileSkill.h"

#include "Script/Skill/Projectile.h"
#include "engine/util/JsonFields.h"
#include "Script/Skill/Skills.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"

namespace game {

void ProjectileSkill::Apply(engine::SceneObject& caster, int level, engine::Vector3) {
    const engine::ObjectTemplate* t = RequireTemplate(projectile, ": missing projectile");
    if (!t) return;
    engine::SceneObject* mount = RequireEffectMount(caster, name());
    if (!mount) return;
    const engine::Vector3 from = mount->transform().position();
    engine::Vector3 aim;
    if (mount->childCount() > 0) aim = (mount->child(0).transform().position() - from).normalized();
    else engine::Log::Error(name() + ": the effect mount of " + caster.name() + " has no aim child; the shot stays put");
    engine::SceneObject& shot = engine::Instantiate(*t, from, mount->transform().rotation());
    if (auto* effect = shot.GetComponent<Projectile>()) {
        effect->caster = caster;
        effect->damage = damage.Get(level);
        // The heading alone: the projectile moves toward its own position + direction, so adding the
        // mount's world position here would bend every shot toward the world's far corner.
        effect->direction = aim * AimDistance;
    }
}

void ProjectileSkill::FromJson(const nlohmann::json& j) {
    DamageSkill::FromJson(j);
    projectile = engine::JsonFields(j).String("projectile", projectile);
}

}  // namespace game
