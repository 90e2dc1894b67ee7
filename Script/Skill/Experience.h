#pragma once
#include <cstdint>

#include "Script/Skill/LevelBased.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace game {

class Level;

// A 64-bit experience track that advances a Level: gains level up as often as they fill a level (up
// to the level's maximum), rewards are balanced by the level difference, and death costs a share of
// a level (never the level itself). Kept in memory only.
class Experience : public engine::Behaviour {
public:
    // The level this experience advances.
    engine::Ref<Level> level;
    // Share of a full level lost on death.
    float deathLossPercent = 0.05f;
    // Experience that fills a level, by level.
    LevelBasedLong _max{10, 10};
    // Raised once per level gained, after the level was raised.
    engine::Event<> onLevelUp;

    // Experience within the current level.
    std::int64_t current() const { return _current; }
    // Sets the experience: a decrease (never below 0) keeps the level; an increase levels up while it
    // fills the level, and is capped at a full level at the top.
    void setCurrent(std::int64_t value);
    // Returns the experience that fills the current level.
    std::int64_t max() const;
    // Returns current / max (0 when either is 0).
    float Percent() const;
    // Returns reward x (1 + clamp(victim - attacker, -10, 10) x 0.1), rounded half to even.
    static std::int64_t BalanceReward(std::int64_t reward, int attackerLevel, int victimLevel);
    // Adds the balanced reward of a killed enemy that carries an ExperienceReward.
    void OnKilledEnemy(engine::SceneObject* enemy);
    // Takes the death loss.
    void OnDeath();

private:
    int levelCurrent() const;
    std::int64_t _current = 0;
};

}  // namespace game
