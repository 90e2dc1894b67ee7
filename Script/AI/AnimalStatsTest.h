#pragma once
#include "Script/AI/CreatureStatsBase.h"

namespace game {

// The older form of AnimalStats that some scenes still hold: no level roll or attack scaling, labels
// that show the creature's name untranslated, no design events or drops on death, a despawn distance
// of 100 and hiding out of view that does not restart the hide time. The attack triggers do not
// strike it (they look for AnimalStats).
class AnimalStatsTest : public CreatureStatsBase {
public:
    static constexpr float kRemoveDistance = 100.0f;
};

}  // namespace game
