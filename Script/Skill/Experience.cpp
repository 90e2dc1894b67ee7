/*
 * Keeps experience as progress within the current level and turns overflow into level-ups. Kills
 * and deaths both go through setCurrent, the one place that changes the stored value and raises
 * the level. Without a Level the track counts as level 1 and never levels up.
 */
#include "Script/Skill/Experience.h"

#include <algorithm>

#include "Script/Skill/ExperienceReward.h"
#include "Script/Skill/Level.h"
#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace game {

int Experience::levelCurrent() const { return level ? level->current : 1; }

std::int64_t Experience::max() const { return _max.Get(levelCurrent()); }

void Experience::setCurrent(std::int64_t value) {
    // A loss or an unchanged value returns here, so it can neither level up nor go below 0.
    if (value <= _current) {
        _current = std::max<std::int64_t>(value, 0);
        return;
    }
    _current = value;
    while (level && _current >= max() && level->current < level->max) {
        // Subtract before raising the level, because max() depends on it. If the first two levels
        // need 10 and 20, setting 35 at level 1 leaves 25, then 5 at level 3.
        _current -= max();
        ++level->current;
        onLevelUp.Invoke();
    }
    if (_current > max()) _current = max();
}

float Experience::Percent() const {
    const std::int64_t m = max();
    if (_current == 0 || m == 0) return 0;
    return static_cast<float>(_current) / static_cast<float>(m);
}

std::int64_t Experience::BalanceReward(std::int64_t reward, int attackerLevel, int victimLevel) {
    // A reward of 100 for a level 5 attacker and a level 8 victim gives 1.3 and pays 130; a victim
    // ten or more levels lower pays nothing.
    const int d = std::clamp(victimLevel - attackerLevel, -10, 10);
    const float multiplier = 1.0f + static_cast<float>(d) * 0.1f;
    return engine::RoundHalfEvenToLong(static_cast<float>(reward) * multiplier);
}

void Experience::OnKilledEnemy(engine::SceneObject* enemy) {
    if (!enemy) return;
    auto* reward = enemy->GetComponent<ExperienceReward>();
    if (!reward) return;
    // A rewarding enemy without a level of its own counts as level 1 rather than failing.
    auto* enemyLevel = enemy->GetComponent<Level>();
    if (!enemyLevel) engine::Log::Warning("Experience: " + enemy->name() + " pays experience but has no Level; counted as level 1");
    setCurrent(_current + BalanceReward(reward->amount, levelCurrent(), enemyLevel ? enemyLevel->current : 1));
}

void Experience::OnDeath() {
    const float loss = deathLossPercent * static_cast<float>(max());
    // With a full level of 100 and a share of 0.05 the loss is 5; from 3 that gives -2, which
    // setCurrent raises to 0.
    setCurrent(_current - engine::RoundHalfEvenToLong(loss));
}

}  // namespace game
