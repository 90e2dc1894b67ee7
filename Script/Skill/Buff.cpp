/*
 * Turns a buff skill into a running buff by fixing its end as game time now plus the duration at
 * the cast level.
 */
#include "Script/Skill/Buff.h"

#include "Script/Skill/BuffSkill.h"
#include "engine/core/Time.h"

namespace game {

Buff::Buff(const BuffSkill& data, int level_)
    : name(data.name()), level(level_), buffTimeEnd(engine::Time::time() + data.buffTime.Get(level_)) {}

}  // namespace game
