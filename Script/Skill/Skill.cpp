/*
 * Answers questions about one skill entry by combining its level and end times with the asset
 * found by its name. Static values are fetched from the asset on every call, while remaining times
 * are worked out from the current game time, so nothing here needs a per-frame update.
 */
#include "Script/Skill/Skill.h"

#include <algorithm>

#include "Script/Skill/ScriptableSkill.h"
#include "engine/core/Time.h"

namespace game {

// Both end times are set to now, and a time that equals now already counts as over, so a new entry
// is ready at once.
Skill::Skill(const ScriptableSkill& d)
    : name(d.name()), level(d.learnDefault ? 1 : 0), castTimeEnd(engine::Time::time()), cooldownEnd(engine::Time::time()) {}

// Throws when the name has no asset, and so does every accessor below that goes through it.
ScriptableSkill& Skill::data() const { return ScriptableSkill::Get(name); }
float Skill::castTime() const { return data().castTime.Get(level); }
float Skill::cooldown() const { return data().cooldown.Get(level); }
float Skill::castRange() const { return data().castRange.Get(level); }
int Skill::manaCosts() const { return data().manaCosts.Get(level); }
engine::Sprite* Skill::image() const { return data().image.get(); }
bool Skill::learnDefault() const { return data().learnDefault; }
bool Skill::showCastBar() const { return data().showCastBar; }
bool Skill::requiresWeapon() const { return data().requiresWeapon; }
int Skill::maxLevel() const { return data().maxLevel; }
const std::string& Skill::predecessor() const { return data().predecessor; }
int Skill::predecessorLevel() const { return data().predecessorLevel; }

// The current level serves as the number of bonuses, which gives the need of the next level: with
// base 1 and bonus 2, level 0 needs 1, level 1 needs 3 and level 2 needs 5. A negative level
// counts as 0.
int Skill::upgradeRequiredLevel() const {
    const auto& r = data().requiredLevel;
    return r.baseValue + r.bonusPerLevel * std::max(level, 0);
}

std::int64_t Skill::upgradeRequiredSkillExperience() const {
    const auto& r = data().requiredSkillExperience;
    return r.baseValue + r.bonusPerLevel * std::max(level, 0);
}

// Returns exactly 0 once the end is reached, which IsReady relies on when it compares with == 0.
float Skill::CastTimeRemaining() const {
    const float now = engine::Time::time();
    return now >= castTimeEnd ? 0.0f : castTimeEnd - now;
}

float Skill::CooldownRemaining() const {
    const float now = engine::Time::time();
    return now >= cooldownEnd ? 0.0f : cooldownEnd - now;
}

bool Skill::CanCast(engine::SceneObject& caster) const { return IsReady() && data().CanCast(caster, level); }

void Skill::Apply(engine::SceneObject& caster, engine::Vector3 lookAt) const { data().Apply(caster, level, lookAt); }

std::string Skill::ToolTip(bool showRequirements) const { return data().ToolTip(std::max(level, 1), showRequirements); }

}  // namespace game
