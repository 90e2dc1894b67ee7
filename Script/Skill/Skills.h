#pragma once
#include <string_view>
#include <vector>

#include "Script/Skill/Buff.h"
#include "Script/Skill/Skill.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class ScriptableSkill;

// The skills of an animal: one record per default skill, the cast cycle (a cast finishes once its cast
// time has passed, applies the skill's effect and starts its cooldown) and the timed buffs that buff
// skills grant.
class Skills : public engine::Behaviour {
public:
    // The animal's skills in bar order (content).
    std::vector<ScriptableSkill*> defaultSkills;
    // One record per default skill, same order.
    std::vector<Skill> skills;
    std::vector<Buff> buffs;
    // Where projectiles and jets start (its first child is the aim point).
    engine::Ref<engine::SceneObject> effectMount;
    engine::Event<Skill> onSkillCastStarted;
    engine::Event<Skill> onSkillCastFinished;
    // Index of the skill being cast, -1 when none.
    int current = -1;

    // The direction casts are aimed along.
    virtual engine::Vector3 GetLookAt() const = 0;

    // Starts casting skill `skillIndex` (no readiness test: callers ask CanCast); a pending cast is
    // replaced and never finishes.
    void StartCast(int skillIndex);
    // Finishes the cast of `skillIndex`: applies it and starts its cooldown, unless the player is dead.
    void FinishCast(int skillIndex);
    // Returns the first index with this name, -1 when none.
    int GetSkillIndexByName(std::string_view name) const;
    int GetBuffIndexByName(std::string_view name) const;
    // Overwrites the buff of the same name in place, or appends it.
    void AddOrRefreshBuff(const Buff& buff);
    // Drops every buff whose end time has come.
    void CleanupBuffs();
    // The skill component adds nothing to these (buff bonuses are tooltip information).
    int GetHealthBonus(int baseHealth) const;
    int GetHealthRecoveryBonus() const;
    int GetManaBonus(int baseMana) const;
    int GetManaRecoveryBonus() const;
    int GetDamageBonus() const;
    int GetDefenseBonus() const;

    void Awake() override;
    void Update() override;

private:
    bool validIndex(int skillIndex) const;
};

}  // namespace game
