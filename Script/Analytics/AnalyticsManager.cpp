/*
 * Forwards game events to the analytics SDK, dropping rather than queuing what arrives before the
 * SDK has started. Awake keeps the first instance alive across scene loads, Start listens for the
 * SDK's result and then starts it, and that result sets isInitialized, the gate the Track methods
 * test before sending. A design event naming a non-banner ad show also raises a shared counter and
 * sends a second event built from it.
 */
#include "Script/Analytics/AnalyticsManager.h"

#include <cmath>
#include <vector>

#include "Script/PlayerPrefsKey.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"

namespace game {
namespace {
// The parts are views into the caller's text, so they are valid only as long as that text is.
// Empty text gives one empty part and two adjacent separators give an empty part between them, so
// the result is never empty.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = text.find(separator);
        // Without a further separator, the substring runs to the end of the text, so the last part
        // is stored before the loop returns.
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}
}  // namespace

void AnalyticsManager::Awake() {
    if (Instance) {
        engine::Destroy(sceneObject());
        return;
    }
    Instance = this;
    engine::KeepAcrossLoads(sceneObject());
}

void AnalyticsManager::Start() {
    analytics::Sdk::SetAdvertisingIdTracking(false);
    // The listener goes in before Initialize so that a result reported during that call still
    // reaches it.
    initToken_ = analytics::Sdk::InitializationFinished().AddListener(
        engine::Ref<AnalyticsManager>(this), [this](bool success) { OnInitializeFinished(success); });
    analytics::Sdk::Initialize();
}

void AnalyticsManager::OnInitializeFinished(bool success) {
    analytics::Sdk::InitializationFinished().RemoveListener(initToken_);
    isInitialized = success;
    if (success) {
        engine::Log::Info("Initialization completed!");
        analytics::Sdk::SendDesign("StartGame");
    } else {
        engine::Log::Warning("Initialization failed!");
    }
}

void AnalyticsManager::TrackEventDesign(std::string_view eventName, int eventValue) {
    if (!isInitialized) return;
    // Since -1 stands for "no value", a real value of -1 cannot be reported.
    if (eventValue == -1) analytics::Sdk::SendDesign(eventName);
    else analytics::Sdk::SendDesign(eventName, static_cast<float>(eventValue));

    // Both words are looked for anywhere in the name, case-sensitively; "ShowAds:Banner" ends here
    // with its plain event already sent.
    if (eventName.find("ShowAds") == std::string_view::npos || eventName.find("Banner") != std::string_view::npos)
        return;
    auto parts = split(eventName, ':');
    if (parts.size() < 2) {
        // Every caller names the ad's area second; without it there is no token to count under.
        engine::Log::Warning("AnalyticsManager: \"" + std::string(eventName) + "\" has no second part; show not counted");
        return;
    }
    // Raised before the name is built, so the number includes this show: with the count at 4,
    // "ShowAds:Shop" at 93.7 s sends "ShowAdsCount:Shop:5" with the value 93.
    ++PlayerPrefsKey::ShowAdsCount;
    const auto seconds = static_cast<long long>(std::trunc(engine::Time::unscaledTimeAsDouble()));
    analytics::Sdk::SendDesign(
        "ShowAdsCount:" + std::string(parts[1]) + ":" + std::to_string(PlayerPrefsKey::ShowAdsCount),
        static_cast<float>(seconds));
}

void AnalyticsManager::TrackEventAds(analytics::AdAction adAction, analytics::AdType adType, std::string_view sdkName,
                                     std::string_view description) {
    if (isInitialized) analytics::Sdk::SendAd(adAction, adType, sdkName, description);
}

void AnalyticsManager::TrackEventProgression(analytics::ProgressionStatus progressionStatus,
                                             std::string_view progression01, std::string_view progression02,
                                             std::string_view progression03, int score) {
    if (isInitialized)
        analytics::Sdk::SendProgression(progressionStatus, progression01, progression02, progression03, score);
}

void AnalyticsManager::TrackEventResource(analytics::ResourceFlowType flowType, std::string_view currency,
                                          float amount, std::string_view itemType, std::string_view itemId) {
    if (isInitialized) analytics::Sdk::SendResource(flowType, currency, amount, itemType, itemId);
}

void TrackDesign(std::string_view eventName) {
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->TrackEventDesign(eventName, -1);
}

}  // namespace game
