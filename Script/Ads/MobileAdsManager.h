#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "packages/ads/ClipAds.h"
#include "packages/ads/PrimeAds.h"

namespace game {

// The long-lived service through which the game offers rewarded videos, over two networks: the first
// (a rewarded video whose earned reward and close the manager hears) and the second (a rewarded
// placement the screens show with their own show listener). It starts both networks, keeps one video
// of each loaded and answers whether one may be shown. No video counts as ready before `today` plus
// the network's delay in days (local time).
//
// First network: after ShowRewardedAd, exactly one RewardAdClosed per closed video, raised in the
// manager's Update of the frame after the network closed it, with IsRewardFinished final and the next
// video already requested. A video that fails to show counts as closed without a reward, so the screens'
// close handlers never wait for a close that does not come.
class MobileAdsManager : public engine::Behaviour, public ads::clip::IInitListener, public ads::clip::ILoadListener {
public:
    using EventHandler = engine::Event<>;

    // The surviving manager, or absent.
    static inline engine::Ref<MobileAdsManager> Instance;

    // Configuration (content/config/app.json, set by content before the object wakes).
    std::string RewardAdId;          // the first network's rewarded ad unit
    std::string FirstNetworkTag;     // the first network's short name in analytics event names
    std::string SecondNetworkTag;    // the second network's
    std::string VideoGameId;         // the game's identifier with the second network

    // First network.
    std::shared_ptr<ads::prime::RewardedVideo> rewardedAd;  // the loaded video, or none
    EventHandler RewardAdClosed;
    EventHandler RewardAdClicked;
    float beforeRewardAdTime = 0;   // game seconds when the last request started
    bool IsRewardAdLoading = false;  // a request is out (stays set after a load until the video closes)
    bool IsRewardFinished = false;   // the shown video earned its reward
    bool IsRewardAdClosed = false;   // a close waits for the next Update

    // The date rule: videos may count as ready from local midnight of `today` + delay days.
    std::string today = "2025/07/10";  // "yyyy/MM/dd"
    int adsDelayTime = 7;              // days, first network
    int videoAdsDelatTime = 7;         // days, second network

    // Second network.
    std::string _videoRewardAdUnitId = "rewardedVideo";
    bool _RewardAdReady = false;  // the rewarded placement is loaded; screens clear it after a show

    // An unfinished request is taken for lost after this many game seconds.
    static constexpr float kStaleRequestSeconds = 600;

    // True when the first network's video may be shown now.
    bool IsRewardedAdReady() const;
    // Shows the first network's video; logs "Rewarded ad is not ready yet" when it is not ready.
    void ShowRewardedAd();
    // True when the second network's placement may be shown now.
    bool isRewardedAdReady() const;
    // Shows the second network's placement with the screen's listener; no readiness test.
    template <class T>
    void ShowVideoRewardAds(T& listener) {
        ads::clip::ClipAds::Show(_videoRewardAdUnitId, listener);
    }
    void ShowVideoRewardAds(ads::clip::IShowListener* listener) { ads::clip::ClipAds::Show(_videoRewardAdUnitId, listener); }
    // Requests the second network's placement again.
    void LoadVideoRewardAd();
    // After a second-network show, finished or not: the placement is spent and requested again.
    void ReloadVideoRewardAd();
    // A screen's second-network show failed: logged, and the placement requested again.
    void OnVideoShowFailed(const std::string& placementId, ads::clip::ShowError error, const std::string& message);
    const std::string& VideoRewardAdUnitId() const { return _videoRewardAdUnitId; }

    // The date rule per network.
    bool IsCanRequestRewardAds() const;
    bool IsCanRequestVideoRewardAds() const;
    // Child-directed treatment for the first network.
    bool IsShowChildAds() const;

    // Requests a first-network video unless one is already on its way.
    void RequestRewardedAd();

    // The date "yyyy/MM/dd" (four, two and two digits, a real calendar day), or nothing.
    static std::optional<engine::Time::Date> ParseDate(const std::string& text);
    // True when the local moment `now` is at or after local midnight of `date` plus `days`.
    static bool IsAtOrAfter(const engine::Time::LocalTime& now, const engine::Time::Date& date, int days);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Second network: initialisation and load listener.
    void OnInitComplete() override;
    void OnInitFailed(ads::clip::InitError error, const std::string& message) override;
    void OnLoaded(const std::string& placementId) override;
    void OnLoadFailed(const std::string& placementId, ads::clip::LoadError error, const std::string& message) override;

private:
    void InitVideoAds();
    void OnPrimeInitialized(const ads::prime::InitStatus& status);
    void OnRewardedAdLoaded(std::shared_ptr<ads::prime::RewardedVideo> ad);
    void OnRewardedAdClosed();
    void OnRewardedAdShowFailed(const std::string& message);
    bool DateRule(int days) const;

    // A `today` that does not parse is said once, not at every readiness poll.
    mutable std::string reportedBadDate_;
};

}  // namespace game
