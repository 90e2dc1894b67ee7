/*
 * Gives derived skills the two halves of a lasting bonus: a timed entry in the caster's skill
 * component and a visible aura parented to its target. The skill's name links an aura to its
 * skill: spawning stamps it on the aura, and a later refresh searches the caster's children for
 * it, so a recast prolongs that aura instead of stacking another. Either half can be absent
 * without stopping the other.
 */
#include "Script/Skill/BuffSkill.h"

#include "Script/Skill/Buff.h"
#include "Script/Skill/BuffSkillEffect.h"
#include "engine/util/JsonFields.h"
#include "Script/Skill/Skills.h"
#include "Script/Skill/Utils.h"
#include "engine/core/Runtime.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/util/Log.h"

namespace game {

engine::SceneObject* BuffSkill::SpawnEffect(engine::SceneObject& caster, engine::SceneObject& spawnTarget) const {
    const engine::ObjectTemplate* t = effect.empty() ? nullptr : engine::Templates::Find(effect);
    if (!t) return nullptr;
    engine::SceneObject& copy =
        engine::Instantiate(*t, spawnTarget.transform().position(), engine::Quaternion::identity());
    // Read before parenting, because a reparent that keeps the world pose rewrites the local
    // scale: under a target scaled 2, a scale of 1 would become 0.5.
    const engine::Vector3 templateScale = copy.transform().localScale();
    copy.SetParent(&spawnTarget, true);
    copy.transform().setLocalScale(templateScale);
    if (auto* aura = copy.GetComponent<BuffSkillEffect>()) {
        aura->caster = caster;
        aura->target = spawnTarget;
        aura->buffName = name();
    }
    return &copy;
}

bool BuffSkill::AddBuff(engine::SceneObject& caster, int level) const {
    if (!CasterAlive(caster)) return false;
    if (auto* skills = caster.GetComponent<Skills>()) skills->AddOrRefreshBuff(Buff(*this, level));
    else engine::Log::Error(name() + ": " + caster.name() + " has no skill component for its buff");
    // True means the caster was alive, even when no skill component took the buff.
    return true;
}

BuffSkillEffect* BuffSkill::OwnAura(engine::SceneObject& caster) const {
    for (BuffSkillEffect* aura : caster.GetComponentsInChildren<BuffSkillEffect>())
        if (aura->buffName == name()) return aura;
    return nullptr;
}

void BuffSkill::RefreshAura(engine::SceneObject& caster, int level) const {
    // Each skill refreshes its own aura: another skill's (a battle cry's, say) is left as it is.
    BuffSkillEffect* aura = OwnAura(caster);
    if (!aura) {
        engine::SceneObject* spawned = SpawnEffect(caster, caster);
        aura = spawned ? spawned->GetComponent<BuffSkillEffect>() : nullptr;
    }
    // Without a template there may be no aura at all: the buff still counts.
    if (aura) {
        // Must precede RefreshBuff, which schedules the end from this value; base 10 with 5 per
        // level gives 10 + 5 x 2 = 20 seconds at level 3.
        aura->destroyAfter = buffTime.Get(level);
        aura->RefreshBuff();
    }
}

std::string BuffSkill::ToolTip(int level, bool showRequirements) const {
    std::string tip = BonusSkill::ToolTip(level, showRequirements);
    ReplaceAll(tip, "{BUFFTIME}", Utils::PrettySeconds(buffTime.Get(level)));
    return tip;
}

void BuffSkill::FromJson(const nlohmann::json& j) {
    BonusSkill::FromJson(j);
    const engine::JsonFields fields(j);
    buffTime = ReadLevelBased(fields, "buffTime", buffTime);
    effect = fields.String("effect", effect);
}

}  // namespace game
