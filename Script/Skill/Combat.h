#pragma once
#include <vector>

#include "Script/Skill/ICombatBonus.h"
#include "Script/Skill/LevelBased.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class ObjectTemplate;
}

namespace game {

class Level;

// Damage and defense of a fighter: its base values at its level plus what its bonus providers add.
class Combat : public engine::Behaviour {
public:
    engine::Ref<Level> level;
    bool invincible = false;
    LevelBasedInt baseDamage{1, 0};
    LevelBasedInt baseDefense{1, 0};
    // Shown where damage is taken (may be unset).
    const engine::ObjectTemplate* onDamageEffect = nullptr;
    engine::Event<engine::SceneObject*, int> onReceivedDamage;
    engine::Event<engine::SceneObject*> onKilledEnemy;
    // Every ICombatBonus on the object and its children, collected at creation.
    std::vector<ICombatBonus*> bonusComponents;

    // Returns the base damage at the level plus the providers' damage bonuses.
    int damage() const;
    // Returns the base defense at the level plus the providers' defense bonuses.
    int defense() const;

    void Awake() override;

private:
    int levelCurrent() const;
};

}  // namespace game
