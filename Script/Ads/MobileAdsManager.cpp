/*
 * Keeps a rewarded video loaded on each of two networks and tells the screens when one may be
 * shown. Awake lets one manager survive, configures the first network before starting it, then
 * starts the second; each network's success callback requests its first video. On the first
 * network a video goes from request to load, show and close, and the close requests the next one
 * and leaves a flag that Update turns into RewardAdClosed. The second network's state is one ready
 * flag, raised on load and lowered by a reload. The start date holds back showing, not loading.
 */
#include "Script/Ads/MobileAdsManager.h"

#include <chrono>
#include <cctype>

#include "Script/Analytics/AnalyticsManager.h"
#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace game {
namespace {
using engine::Log;

// Child-directed treatment applies to these two applications until the end of this date plus a week.
constexpr const char* kChildAppA = "com.tarnbury.skyflit";
constexpr const char* kChildAppB = "com.tarnbury.purrow";
constexpr const char* kChildUntil = "2025/05/26";
constexpr int kChildDays = 7;
// This application asks the second network for app-mode privacy.
constexpr const char* kPrivacyApp = "com.tarnbury.deepfin";

}  // namespace

std::optional<engine::Time::Date> MobileAdsManager::ParseDate(const std::string& text) {
    // Reads n digits from `at` without a bounds check of its own, so the length test has to come
    // before the first call.
    auto digits = [&](std::size_t at, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    if (text.size() != 10 || text[4] != '/' || text[7] != '/') return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (!digits(0, 4, y) || !digits(5, 2, m) || !digits(8, 2, d)) return std::nullopt;
    // Digits alone do not make a date: February 30 passes the digit tests and fails ok(), and year
    // 0 is turned away too.
    const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    if (y < 1 || !ymd.ok()) return std::nullopt;
    return engine::Time::Date{y, m, d};
}

bool MobileAdsManager::IsAtOrAfter(const engine::Time::LocalTime& now, const engine::Time::Date& date, int days) {
    using namespace std::chrono;
    // Whole days are added on the day count, so month and year ends carry over. With the 10th and
    // 7 days, the 16th at 23:59 is too early and the 17th at 00:00 counts.
    const sys_days start = sys_days(year_month_day{year(date.year), month(static_cast<unsigned>(date.month)),
                                                   day(static_cast<unsigned>(date.day))}) + std::chrono::days(days);
    const sys_days nowDay = sys_days(year_month_day{year(now.date.year), month(static_cast<unsigned>(now.date.month)),
                                                    day(static_cast<unsigned>(now.date.day))});
    // The moment is midnight of `start`, so any time of day on that day already counts.
    return nowDay >= start;
}

bool MobileAdsManager::DateRule(int days) const {
    const auto date = ParseDate(today);
    if (!date) {
        // Readiness is polled, so the last reported text is remembered and the same text is not
        // logged twice in a row.
        if (reportedBadDate_ != today) {
            reportedBadDate_ = today;
            Log::Error("MobileAdsManager on '" + ownerName() + "': the ad start date \"" + today +
                       "\" is not a date of the form yyyy/MM/dd; no rewarded video is offered");
        }
        return false;
    }
    return IsAtOrAfter(engine::Time::localNow(), *date, days);
}

bool MobileAdsManager::IsCanRequestRewardAds() const { return DateRule(adsDelayTime); }
bool MobileAdsManager::IsCanRequestVideoRewardAds() const { return DateRule(videoAdsDelatTime); }

bool MobileAdsManager::IsShowChildAds() const {
    const std::string id = engine::App::identifier();
    if (id != kChildAppA && id != kChildAppB) return false;
    // The constant must stay a valid date, since the parsed result is used without a test. Awake
    // sets the tag from this answer, so a period that ends during a run takes effect at the next
    // start.
    return !IsAtOrAfter(engine::Time::localNow(), *ParseDate(kChildUntil), kChildDays);
}

void MobileAdsManager::Awake() {
    // Counted, not checked against Instance: a copy that is already on its way out does not count, so
    // of two copies made together one survives.
    int live = 0;
    // With an older manager alive, a new copy counts two and leaves. Of two waking together the
    // first counts two and asks for its own destruction, so the second counts one and stays.
    for (auto* m : engine::FindObjectsOfType<MobileAdsManager>(true))
        if (!m->destroyRequested() && !m->sceneObject().destroyRequested()) ++live;
    if (live > 1) {
        engine::Destroy(sceneObject());
        return;
    }
    engine::KeepAcrossLoads(sceneObject());
    Instance = this;

    using namespace ads::prime;
    // Both settings must precede Initialize, whose callback goes straight on to request a video.
    PrimeAds::SetEventsOnMainThread(true);
    PrimeAds::SetRequestConfiguration(
        RequestConfiguration{IsShowChildAds() ? ChildDirectedTag::Yes : ChildDirectedTag::No});
    engine::Ref<MobileAdsManager> self(this);
    PrimeAds::Initialize([self](const InitStatus& status) {
        if (self) self->OnPrimeInitialized(status);
    });
    InitVideoAds();
}

void MobileAdsManager::OnDestroy() {
    if (Instance.get() == this) Instance.reset();
    if (rewardedAd) rewardedAd->Destroy();
}

void MobileAdsManager::InitVideoAds() {
    using ads::clip::ClipAds;
    // Set before Initialize, so the network has it when it starts.
    if (engine::App::identifier() == kPrivacyApp) ClipAds::SetMetaData("privacy", "mode", "app");
    if (!ClipAds::isInitialized()) ClipAds::Initialize(VideoGameId, false, *this);
}

// ---- First network

void MobileAdsManager::OnPrimeInitialized(const ads::prime::InitStatus& status) {
    if (!status.succeeded) {
        Log::Warning("MobileAdsManager: the rewarded-video network failed to initialize: " + status.message);
        return;
    }
    RequestRewardedAd();
}

void MobileAdsManager::RequestRewardedAd() {
    if (IsRewardAdLoading) {
        // A loaded video also keeps the flag set, so a call within 600 game seconds of its request
        // leaves it alone. For a request at 100 s, a call at 650 s returns, while one at 700 s
        // lets the old video go and asks again.
        if (engine::Time::time() - beforeRewardAdTime >= kStaleRequestSeconds) {
            IsRewardAdLoading = false;
        } else {
            Log::Info("RewardedAd Is Loading");
            return;
        }
    }
    Log::Info("RequestRewardedAd");
    TrackDesign("LoadAds:" + FirstNetworkTag + "Reward");
    IsRewardAdLoading = true;
    beforeRewardAdTime = engine::Time::time();
    // The shown video may be the one whose close brought us here: the network holds it until its
    // callback returns, so letting go of it now is safe.
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    engine::Ref<MobileAdsManager> self(this);
    ads::prime::RewardedVideo::Load(RewardAdId, ads::prime::AdRequest{},
                                    [self](std::shared_ptr<ads::prime::RewardedVideo> ad,
                                           std::optional<ads::prime::AdError> error) {
                                        if (!self) return;
                                        if (!ad) {
                                            Log::Warning("Rewarded ad failed to load an ad with error : " +
                                                         (error ? error->message : std::string("no ad")));
                                            // Cleared so that the next call is not held off for
                                            // the stale time; nothing retries from here.
                                            self->IsRewardAdLoading = false;
                                            TrackDesign("LoadAds:" + self->FirstNetworkTag + "Reward:Failed");
                                            return;
                                        }
                                        self->OnRewardedAdLoaded(std::move(ad));
                                    });
}

void MobileAdsManager::OnRewardedAdLoaded(std::shared_ptr<ads::prime::RewardedVideo> ad) {
    rewardedAd = std::move(ad);
    TrackDesign("LoadAds:" + FirstNetworkTag + "Reward:Success");
    engine::Ref<MobileAdsManager> self(this);
    // Each load brings its own video object, so the events are hooked anew.
    rewardedAd->Closed.AddListener(self, [this] { OnRewardedAdClosed(); });
    rewardedAd->Clicked.AddListener(self, [this] {
        if (RewardAdClicked.HasListeners()) RewardAdClicked.Invoke();
    });
    rewardedAd->ShowFailed.AddListener(self, [this](const ads::prime::AdError& e) { OnRewardedAdShowFailed(e.message); });
}

bool MobileAdsManager::IsRewardedAdReady() const {
    return IsCanRequestRewardAds() && rewardedAd && rewardedAd->CanShowAd();
}

void MobileAdsManager::ShowRewardedAd() {
    if (!IsRewardedAdReady()) {
        Log::Info("Rewarded ad is not ready yet");
        return;
    }
    // Reset before the show, or a reward from the previous video would count for this one.
    IsRewardFinished = false;
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventAds(analytics::AdAction::Show, analytics::AdType::RewardedVideo,
                                                  FirstNetworkTag, "");
    engine::Ref<MobileAdsManager> self(this);
    rewardedAd->Show([self](const ads::prime::Reward& reward) {
        if (!self) return;
        Log::Info("Rewarded ad granted a reward: " + engine::DoubleToString(reward.amount));
        self->IsRewardFinished = true;
    });
}

void MobileAdsManager::OnRewardedAdClosed() {
    Log::Info("Rewarded ad closed.");
    IsRewardAdLoading = false;
    // The loading flag has to be cleared first, or this request could be turned away as already
    // running. IsRewardFinished is left alone for the close handlers to read.
    RequestRewardedAd();
    IsRewardAdClosed = true;
}

void MobileAdsManager::OnRewardedAdShowFailed(const std::string& message) {
    Log::Warning("Rewarded ad failed to show: " + message);
    // No reward may stand; the failure then takes the ordinary close path, so listeners hear of it
    // and a new video is requested.
    IsRewardFinished = false;
    OnRewardedAdClosed();
}

void MobileAdsManager::Update() {
    if (!IsRewardAdClosed) return;
    // Lowered before the listeners run, so a close that arrives during them is kept for the next
    // Update.
    IsRewardAdClosed = false;
    if (RewardAdClosed.HasListeners()) RewardAdClosed.Invoke();
}

// ---- Second network

void MobileAdsManager::OnInitComplete() {
    Log::Info("MobileAdsManager: video ads initialization complete.");
    TrackDesign("LoadAds:" + SecondNetworkTag + "Ads");
    LoadVideoRewardAd();
}

void MobileAdsManager::OnInitFailed(ads::clip::InitError error, const std::string& message) {
    Log::Warning(std::string("MobileAdsManager: video ads initialization failed: ") + ads::clip::NameOf(error) +
                 " - " + message);
}

void MobileAdsManager::LoadVideoRewardAd() { ads::clip::ClipAds::Load(_videoRewardAdUnitId, *this); }

void MobileAdsManager::ReloadVideoRewardAd() {
    // Lowered first: the spent placement must not count as ready until OnLoaded reports the new
    // one.
    _RewardAdReady = false;
    LoadVideoRewardAd();
}

void MobileAdsManager::OnVideoShowFailed(const std::string& placementId, ads::clip::ShowError error,
                                         const std::string& message) {
    Log::Warning("Error showing Ad Unit " + placementId + ": " + ads::clip::NameOf(error) + " - " + message);
    ReloadVideoRewardAd();
}

void MobileAdsManager::OnLoaded(const std::string& placementId) {
    // A load of some other placement must not mark this one ready.
    if (placementId != _videoRewardAdUnitId) return;
    _RewardAdReady = true;
    TrackDesign("LoadAds:" + SecondNetworkTag + "Ads:Success");
}

void MobileAdsManager::OnLoadFailed(const std::string& placementId, ads::clip::LoadError error,
                                    const std::string& message) {
    TrackDesign("LoadAds:" + SecondNetworkTag + "Ads:Failed");
    Log::Warning("Error loading Ad Unit: " + placementId + " - " + ads::clip::NameOf(error) + " - " + message);
}

// Differs in name from IsRewardedAdReady only by the case of the first letter; this one answers
// for the second network.
bool MobileAdsManager::isRewardedAdReady() const { return IsCanRequestVideoRewardAds() && _RewardAdReady; }

}  // namespace game
