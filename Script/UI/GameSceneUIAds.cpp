// The HUD's rewarded videos: the coin video and the revive by video, over either ad network.
#include "Script/Ads/MobileAdsManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Items/ItemDropSystem.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/util/Log.h"
#include "packages/analytics/Sdk.h"

namespace game {
namespace {
// Null when there is no manager. FirstReady and SecondReady test for that, so a true result also
// lets the caller use the manager without a check of its own. The two methods they call differ
// only in the case of the first letter.
MobileAdsManager* Ads() { return MobileAdsManager::Instance.get(); }
bool FirstReady() { return Ads() && Ads()->IsRewardedAdReady(); }
bool SecondReady() { return Ads() && Ads()->isRewardedAdReady(); }
}  // namespace

bool GameSceneUI::rewardedVideoReady() const { return SecondReady() || FirstReady(); }

void GameSceneUI::UpdateAdsButton() {
    const bool ready = rewardedVideoReady();
    SetActive(AddBtn, ready);
    // VideoBtn also needs a flag that VideoPlay clears, so after a coin video was asked for it
    // stays hidden here until the flag is set again, even while a video is ready. AddBtn follows
    // readiness alone.
    SetActive(VideoBtn, ready && PlayerPrefsKey::isFirstShowRewardAds);
}

void GameSceneUI::VideoPlay() {
    PlayButtonSound();
    PlayerPrefsKey::isFirstShowRewardAds = false;
    SetActive(VideoBtn, false);
    MobileAdsManager* ads = Ads();
    if (FirstReady()) {
        DropCloseHandlers();
        engine::Ref<GameSceneUI> self(this);
        // Both listeners are added before the show call, so a close or click raised from within it
        // is still heard.
        closeToken_ = ads->RewardAdClosed.AddListener(self, [this] { OnCoinVideoClosed(); });
        clickToken_ = ads->RewardAdClicked.AddListener(self, [this] { OnVideoClicked(); });
        ads->ShowRewardedAd();
        TrackDesign("ShowAds:" + ads->FirstNetworkTag + "RewardAd:GameScene");
    } else if (SecondReady()) {
        // The second network reports through OnShowCompleted, which picks the payment by this
        // string, so it must be set before the show. The first network needs no such mark: the
        // close handler chosen above decides.
        rewardType = "AddCoins";
        ads->ShowVideoRewardAds(*this);
        TrackDesign("ShowAds:" + ads->SecondNetworkTag + "RewardAd:GameScene");
    }
}

void GameSceneUI::VideoRevive() {
    PlayButtonSound();
    MobileAdsManager* ads = Ads();
    if (FirstReady()) {
        DropCloseHandlers();
        engine::Ref<GameSceneUI> self(this);
        closeToken_ = ads->RewardAdClosed.AddListener(self, [this] { OnReviveVideoClosed(); });
        ads->ShowRewardedAd();
    } else if (SecondReady()) {
        rewardType = "Revive";
        ads->ShowVideoRewardAds(*this);
    } else {
        // With no video ready nothing is shown, so the tracking event below is not sent.
        return;
    }
    TrackDesign("GameScene:Revive:Video");
}

// A close handler left from an earlier video would run again on the next close: only one waits.
void GameSceneUI::DropCloseHandlers() {
    if (MobileAdsManager* ads = Ads()) {
        ads->RewardAdClosed.RemoveListener(closeToken_);
        ads->RewardAdClicked.RemoveListener(clickToken_);
    }
    closeToken_ = clickToken_ = 0;
}

// A watched coin video of either network ends here. The item drop is placed at the player's
// position, or at the origin when there is no player.
void GameSceneUI::PayCoinVideo() {
    PlayerPrefsKey::AddGameCoins(kVideoCoins);
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventResource(analytics::ResourceFlowType::Source, "Gold",
                                                       static_cast<float>(kVideoCoins), "Reward", "VideoAd");
    if (ItemDropSystem::Instance)
        ItemDropSystem::Instance->ProcessAdReward(Player::player ? Player::player->transform().position()
                                                                 : engine::Vector3{0, 0, 0});
}

void GameSceneUI::ReviveByVideo() {
    SetActive(RevivePanel, false);
    // A video finished before the offer delay has passed would otherwise let the pending call run
    // after the revive.
    CancelInvoke(&GameSceneUI::ShowReviveOffers);
    if (Player::Instance) Player::Instance->Revive();
}

void GameSceneUI::OnCoinVideoClosed() {
    // The click handler goes with it: a video not clicked would leave it waiting for the next one.
    const bool finished = Ads() && Ads()->IsRewardFinished;
    DropCloseHandlers();
    // A video closed unfinished pays nothing, but the panel is hidden either way.
    if (finished) PayCoinVideo();
    SetActive(VideoPanel, false);
}

void GameSceneUI::OnReviveVideoClosed() {
    const bool finished = Ads() && Ads()->IsRewardFinished;
    DropCloseHandlers();
    // An unfinished video leaves the revive panel as it was, so the player can still choose from
    // it.
    if (finished) ReviveByVideo();
}

void GameSceneUI::OnVideoClicked() {
    if (MobileAdsManager* ads = Ads()) {
        // Removing itself here makes several clicks on one video count once. The close handler
        // stays, since the reward still depends on it.
        ads->RewardAdClicked.RemoveListener(clickToken_);
        clickToken_ = 0;
        TrackDesign("ClickAds:" + ads->FirstNetworkTag + "Reward:GameScene");
    }
}

void GameSceneUI::OnShowCompleted(const std::string& placementId, ads::clip::ShowCompletionState state) {
    engine::Log::Info("adUnitId: " + placementId);
    MobileAdsManager* ads = Ads();
    // Results for another placement are ignored: they bring neither a payment nor a reload.
    if (!ads || placementId != ads->VideoRewardAdUnitId()) return;
    // A video that was not completed pays nothing, yet the reload after this block still runs, as
    // it does for each result of this placement.
    if (state == ads::clip::ShowCompletionState::Completed) {
        if (rewardType == "AddCoins") {
            SetActive(VideoPanel, false);
            PayCoinVideo();
        } else if (rewardType == "Revive") {
            ReviveByVideo();
        }
    }
    ads->ReloadVideoRewardAd();
}

void GameSceneUI::OnShowFailed(const std::string& placementId, ads::clip::ShowError error, const std::string& message) {
    // A failed show pays nothing here and leaves rewardType and the panels untouched; the manager
    // gets the details.
    if (MobileAdsManager* ads = Ads()) ads->OnVideoShowFailed(placementId, error, message);
}

void GameSceneUI::OnShowClicked(const std::string& placementId) {
    MobileAdsManager* ads = Ads();
    if (ads && placementId == ads->VideoRewardAdUnitId())
        TrackDesign("ClickAds:" + ads->SecondNetworkTag + "RewardAd:GameScene");
}

}  // namespace game
