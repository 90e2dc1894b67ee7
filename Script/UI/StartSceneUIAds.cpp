// The start menu's coin video, over either ad network.
#include "Script/Ads/MobileAdsManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/UI/StartSceneUI.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/util/Log.h"
#include "packages/analytics/Sdk.h"

namespace game {
namespace {
MobileAdsManager* Ads() { return MobileAdsManager::Instance.get(); }
// The two readiness calls differ only in the case of their first letter: IsRewardedAdReady asks
// the first network, isRewardedAdReady below asks the second. A missing manager counts as not
// ready.
bool FirstReady() { return Ads() && Ads()->IsRewardedAdReady(); }
bool SecondReady() { return Ads() && Ads()->isRewardedAdReady(); }
}  // namespace

void StartSceneUI::UpdateAdsButton() {
    const bool ready = SecondReady() || FirstReady();
    SetActive(AddBtn, ready);
    SetActive(VideoBtn, ready);
}

void StartSceneUI::VideoPlay() {
    ButtonSound();
    PlayerPrefsKey::isFirstShowRewardAds = false;
    // Hiding the button discourages a second press; the next UpdateAdsButton tick shows it again
    // if a video is ready.
    SetActive(VideoBtn, false);
    MobileAdsManager* ads = Ads();
    // The first network wins when both are ready. Either check also proves that ads is not null
    // inside its branch.
    if (FirstReady()) {
        DropCloseHandlers();
        engine::Ref<StartSceneUI> self(this);
        // The handlers are added before the video is shown, so a close or click reported early is
        // not missed.
        closeToken_ = ads->RewardAdClosed.AddListener(self, [this] { OnVideoClosed(); });
        clickToken_ = ads->RewardAdClicked.AddListener(self, [this] { OnVideoClicked(); });
        ads->ShowRewardedAd();
        TrackDesign("ShowAds:" + ads->FirstNetworkTag + "RewardAd:StartScene");
    } else if (SecondReady()) {
        // This network reports back through the menu's own listener methods, so no tokens are
        // kept.
        ads->ShowVideoRewardAds(*this);
        TrackDesign("ShowAds:" + ads->SecondNetworkTag + "RewardAd:StartScene");
    }
}

// A close handler left from an earlier video would run again on the next close: only one waits.
void StartSceneUI::DropCloseHandlers() {
    if (MobileAdsManager* ads = Ads()) {
        ads->RewardAdClosed.RemoveListener(closeToken_);
        ads->RewardAdClicked.RemoveListener(clickToken_);
    }
    // Zero stands for no handler, and it is set even when the manager is already gone.
    closeToken_ = clickToken_ = 0;
}

void StartSceneUI::PayCoinVideo() {
    PlayerPrefsKey::AddGameCoins(kVideoCoins);
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventResource(analytics::ResourceFlowType::Source, "Gold",
                                                       static_cast<float>(kVideoCoins), "Reward", "VideoAd");
}

void StartSceneUI::RestoreAfterVideo() {
    if (characterActive) {
        characterActive = false;
        SetActive(m_characterParent, true);
    }
    SetActive(m_VideoPanel, false);
}

void StartSceneUI::OnVideoClosed() {
    // A close alone does not earn the coins: they depend on IsRewardFinished, while the menu is
    // restored either way.
    const bool finished = Ads() && Ads()->IsRewardFinished;
    DropCloseHandlers();
    if (finished) PayCoinVideo();
    RestoreAfterVideo();
}

void StartSceneUI::OnVideoClicked() {
    if (MobileAdsManager* ads = Ads()) {
        // Removing the handler on the first click means that further clicks on the same video are
        // not counted.
        ads->RewardAdClicked.RemoveListener(clickToken_);
        clickToken_ = 0;
        TrackDesign("ClickAds:" + ads->FirstNetworkTag + "Reward:StartScene");
    }
}

void StartSceneUI::OnShowCompleted(const std::string&, ads::clip::ShowCompletionState state) {
    MobileAdsManager* ads = Ads();
    if (!ads) return;
    // A video that ends in another state pays nothing but still restores the menu and loads the
    // next one.
    if (state == ads::clip::ShowCompletionState::Completed) PayCoinVideo();
    RestoreAfterVideo();
    ads->ReloadVideoRewardAd();
}

void StartSceneUI::OnShowFailed(const std::string& placementId, ads::clip::ShowError error, const std::string& message) {
    if (MobileAdsManager* ads = Ads()) ads->OnVideoShowFailed(placementId, error, message);
}

void StartSceneUI::OnShowClicked(const std::string& placementId) {
    MobileAdsManager* ads = Ads();
    // Clicks for other placements are not counted.
    if (ads && placementId == ads->VideoRewardAdUnitId())
        TrackDesign("ClickAds:" + ads->SecondNetworkTag + "RewardAd:StartScene");
}

}  // namespace game
