#pragma once

namespace game {

// Something on a fighter (or its children) that adds to its damage and defense.
class ICombatBonus {
public:
    virtual ~ICombatBonus() = default;
    virtual int GetDamageBonus() = 0;
    virtual int GetDefenseBonus() = 0;
};

}  // namespace game
