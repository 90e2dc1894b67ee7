/*
 * Bounds a level: with max 5, 9 becomes 5 and -2 becomes 1.
 */
#include "Script/Skill/Level.h"

#include <algorithm>

namespace game {

void Level::OnValidate() { current = current <= 0 ? 1 : std::min(current, max); }

}  // namespace game
