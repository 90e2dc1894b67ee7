/*
 * Shows the week's daily rewards and claims today's, while DailyRewardSystem holds the reward
 * state. Showing the view and claiming both end in Refresh, which rereads that system and redraws
 * the day texts, the marks and the claim button.
 */
#include "Script/UI/DailyRewardPanel.h"

#include <string>

#include "Script/Items/DailyRewardSystem.h"
#include "Script/UI/ItemTexts.h"
#include "engine/core/SceneObject.h"
#include "packages/loc/Localization.h"

namespace game {

void DailyRewardPanel::OnEnable() { Refresh(); }

void DailyRewardPanel::Claim() {
    if (DailyRewardSystem::Instance) DailyRewardSystem::Instance->ClaimTodayReward();
    Refresh();
}

void DailyRewardPanel::Refresh() {
    const DailyRewardSystem* daily = DailyRewardSystem::Instance.get();
    // Without a reward system the panel keeps whatever it showed before.
    if (!daily) return;
    const DailyReward* today = daily->GetTodayReward();
    const bool canClaim = daily->CanClaimTodayReward();
    const auto rewards = daily->GetWeeklyRewards();
    // Stops at the shorter list: 7 texts with 5 rewards fill 5 texts and leave the last 2
    // unchanged.
    for (std::size_t i = 0; i < dayTexts.size() && i < rewards.size(); ++i) {
        if (!dayTexts[i]) continue;
        const DailyReward* reward = rewards[i];
        const std::string day = loc::Localization::ApplyParameters(loc::Localization::GetTranslation("Items_Day"),
                                                                   {{"DAY", std::to_string(reward->day)}});
        // Today's day stands out while it can still be claimed.
        const std::string mark = reward == today && canClaim ? "> " : "";
        dayTexts[i]->text = mark + day + "  " + item_texts::RewardName(*reward) + "\n" + item_texts::RewardPreview(*reward);
    }
    // Marks past the last reward are switched off; the index test comes first because it guards
    // rewards[i].
    for (std::size_t i = 0; i < todayMarks.size(); ++i)
        if (todayMarks[i]) todayMarks[i]->SetActive(i < rewards.size() && rewards[i] == today && canClaim);
    if (claimButton) claimButton->setInteractable(canClaim);
    if (claimText) claimText->text = loc::Localization::GetTranslation(canClaim ? "Items_Claim" : "Items_Claimed");
}

}  // namespace game
