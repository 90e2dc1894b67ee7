#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace game {

// The sign-in view: the seven days of the daily reward with what each gives, today's marked, and the
// claim button, which is usable only while today can be claimed. Refreshed whenever it is shown.
class DailyRewardPanel : public engine::Behaviour {
public:
    // One text per day of the cycle, in day order.
    std::vector<engine::Ref<engine::Text>> dayTexts;
    // One mark per day (optional), shown on today's card while it can still be claimed.
    std::vector<engine::Ref<engine::SceneObject>> todayMarks;
    engine::Ref<engine::Button> claimButton;
    // "Claim" or "Claimed today".
    engine::Ref<engine::Text> claimText;

    // Claims today's reward (the claim button) and shows the result.
    void Claim();
    void Refresh();

    void OnEnable() override;
};

}  // namespace game
