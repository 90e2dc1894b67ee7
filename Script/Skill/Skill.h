#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
class Sprite;
}

namespace game {

class ScriptableSkill;

// One skill of a skill list: which data asset it is, the learned level and its two end times. A value
// record: the list hands out copies and takes changes back by index.
struct Skill {
    // The name of its ScriptableSkill.
    std::string name;
    // 0 = not learned.
    int level = 0;
    // Game time at which the current or last cast ends.
    float castTimeEnd = 0;
    // Game time at which the cooldown ends.
    float cooldownEnd = 0;

    Skill() = default;
    // Level 1 when the data learns by default, else 0; both times now (ready).
    explicit Skill(const ScriptableSkill& data);

    // Returns its data asset; throws KeyNotFoundError when no asset has its name.
    ScriptableSkill& data() const;
    float castTime() const;
    float cooldown() const;
    float castRange() const;
    int manaCosts() const;
    engine::Sprite* image() const;
    bool learnDefault() const;
    bool showCastBar() const;
    bool requiresWeapon() const;
    int maxLevel() const;
    // The name of the skill to learn first (empty: none), and to which level.
    const std::string& predecessor() const;
    int predecessorLevel() const;
    // The player level needed for the next level.
    int upgradeRequiredLevel() const;
    std::int64_t upgradeRequiredSkillExperience() const;

    // Seconds until the cast ends (0 once it has).
    float CastTimeRemaining() const;
    // Seconds until the cooldown ends (0 once it has).
    float CooldownRemaining() const;
    bool IsCasting() const { return CastTimeRemaining() > 0; }
    // Neither casting nor cooling down.
    bool IsReady() const { return CastTimeRemaining() == 0 && CooldownRemaining() == 0; }
    bool CanCast(engine::SceneObject& caster) const;
    void Apply(engine::SceneObject& caster, engine::Vector3 lookAt) const;
    // The tooltip at the level (level 1 values for an unlearned skill).
    std::string ToolTip(bool showRequirements) const;
};

}  // namespace game
