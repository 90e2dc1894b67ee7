#pragma once
#include <string>
#include <vector>

namespace content {

// Registers the feedback effect templates: the pooled UI effects under "Effects/" (damage numbers,
// experience texts, mission cards, tip boards) and the level-up burst "Effect/LevelUpEffect".
void RegisterEffectTemplates();
// The paths of the pooled UI effects, for the game scene's "EffectPool".
const std::vector<std::string>& PooledEffectPaths();

}  // namespace content
