#pragma once
#include "Script/Skill/BonusSkill.h"

namespace engine {
class SceneObject;
}

namespace game {
class BuffSkillEffect;

// A bonus skill that lasts: a cast adds or refreshes a timed buff and shows an aura effect.
class BuffSkill : public BonusSkill {
public:
    // Seconds the buff lasts.
    LevelBasedFloat buffTime{60, 0};
    // Template path of the aura (it carries a BuffSkillEffect); empty: none.
    std::string effect;

    // Puts a copy of the aura on `spawnTarget` (at its position, unrotated, keeping the template's local
    // scale) and tells it its caster, target and buff name. Returns it, or nullptr without a template.
    engine::SceneObject* SpawnEffect(engine::SceneObject& caster, engine::SceneObject& spawnTarget) const;
    // The bonus tooltip plus "{BUFFTIME}".
    std::string ToolTip(int level, bool showRequirements) const override;
    void FromJson(const nlohmann::json& j) override;

protected:
    // Adds or refreshes this skill's buff on the caster's skill component; returns false (nothing done)
    // when the caster is dead.
    bool AddBuff(engine::SceneObject& caster, int level) const;
    // The shield and sprint rule: reuse this skill's own aura on the caster (the one carrying its name)
    // or spawn one, and let it last this skill's buff time from now.
    void RefreshAura(engine::SceneObject& caster, int level) const;

private:
    BuffSkillEffect* OwnAura(engine::SceneObject& caster) const;
};

}  // namespace game
