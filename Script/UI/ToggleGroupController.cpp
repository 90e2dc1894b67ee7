/*
 * Switches every tab off before turning the first on, skipping empty references.
 */
#include "Script/UI/ToggleGroupController.h"

namespace game {

void ToggleGroupController::OnEnable() {
    for (auto& tab : tabs)
        if (tab) tab->setIsOn(false);
    if (!tabs.empty() && tabs.front()) tabs.front()->setIsOn(true);
}

}  // namespace game
