/*
 * Runs the cast cycle over the skill records: StartCast stamps the cast end and sets current,
 * Update watches that record and calls FinishCast when no cast time is left, and FinishCast
 * applies the effect and stamps the cooldown end. Awake must have filled the records first, since
 * indices are checked against them. Buffs live in a separate list, which Update clears of expired
 * entries each frame.
 */
#include "Script/Skill/Skills.h"

#include <algorithm>

#include "Script/Skill/Player.h"
#include "Script/Skill/ScriptableSkill.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"

namespace game {

void Skills::Awake() {
    skills.clear();
    for (auto* data : defaultSkills) {
        if (!data) {
            engine::Log::Error("Skills: " + sceneObject().name() + " lists a missing skill asset; it is left out");
            // Later skills move up by one: with assets A, missing, B, the record of B has index 1,
            // not 2.
            continue;
        }
        skills.emplace_back(*data);
    }
}

bool Skills::validIndex(int skillIndex) const {
    if (skillIndex >= 0 && skillIndex < static_cast<int>(skills.size())) return true;
    engine::Log::Error("Skills: " + sceneObject().name() + " has no skill " + std::to_string(skillIndex));
    return false;
}

void Skills::StartCast(int skillIndex) {
    if (!validIndex(skillIndex)) return;
    current = skillIndex;
    // A copy, stored back before the callbacks run: they find the new end time in the list, and
    // `skill` stays valid even if they change the vector.
    Skill skill = skills[static_cast<std::size_t>(skillIndex)];
    skill.castTimeEnd = engine::Time::time() + skill.castTime();
    skills[static_cast<std::size_t>(skillIndex)] = skill;
    skill.data().OnCastStarted(sceneObject());
    onSkillCastStarted.Invoke(skill);
}

void Skills::FinishCast(int skillIndex) {
    // A cast that ends while the player is dead is dropped: nothing applied, no cooldown.
    if (!Player::Instance || Player::Instance->Health() <= 0) return;
    if (!validIndex(skillIndex)) return;
    // Also a copy, but stored back last. The effect and the listeners still see the old cooldown
    // end, an effect that throws starts no cooldown, and changes they make to this record in the
    // list are overwritten.
    Skill skill = skills[static_cast<std::size_t>(skillIndex)];
    skill.Apply(sceneObject(), GetLookAt());
    skill.data().OnCastFinished(sceneObject());
    onSkillCastFinished.Invoke(skill);
    skill.cooldownEnd = engine::Time::time() + skill.cooldown();
    skills[static_cast<std::size_t>(skillIndex)] = skill;
}

void Skills::Update() {
    // The test is for exactly 0, so it relies on CastTimeRemaining not going below that.
    if (current != -1 && validIndex(current) && skills[static_cast<std::size_t>(current)].CastTimeRemaining() == 0) {
        const int finishing = current;
        // Cleared first: an exception out of the skill's effect must not make it finish every frame.
        current = -1;
        FinishCast(finishing);
    }
    CleanupBuffs();
}

int Skills::GetSkillIndexByName(std::string_view name) const {
    for (std::size_t i = 0; i < skills.size(); ++i)
        if (skills[i].name == name) return static_cast<int>(i);
    return -1;
}

int Skills::GetBuffIndexByName(std::string_view name) const {
    for (std::size_t i = 0; i < buffs.size(); ++i)
        if (buffs[i].name == name) return static_cast<int>(i);
    return -1;
}

void Skills::AddOrRefreshBuff(const Buff& buff) {
    const int i = GetBuffIndexByName(buff.name);
    if (i >= 0) buffs[static_cast<std::size_t>(i)] = buff;
    else buffs.push_back(buff);
}

void Skills::CleanupBuffs() {
    const float now = engine::Time::time();
    // The end time itself counts as over: a buff ending at 12.0 is gone when the clock reads 12.0.
    std::erase_if(buffs, [now](const Buff& b) { return b.buffTimeEnd <= now; });
}

int Skills::GetHealthBonus(int) const { return 0; }
int Skills::GetHealthRecoveryBonus() const { return 0; }
int Skills::GetManaBonus(int) const { return 0; }
int Skills::GetManaRecoveryBonus() const { return 0; }
int Skills::GetDamageBonus() const { return 0; }
int Skills::GetDefenseBonus() const { return 0; }

}  // namespace game
