#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/analytics/Sdk.h"

namespace game {

// The game's one way to report analytics. Starts the SDK once and drops every event until the SDK
// reports a successful start; adds a running count of video-ad shows ("ShowAdsCount:...").
class AnalyticsManager : public engine::Behaviour {
public:
    // The surviving service, or absent.
    static inline engine::Ref<AnalyticsManager> Instance;
    // True once the SDK reported a successful start; never reset.
    bool isInitialized = false;

    // Sends a design event; an eventValue of -1 sends it without a value.
    void TrackEventDesign(std::string_view eventName, int eventValue);
    // Sends an ad event with the network's name and a placement text.
    void TrackEventAds(analytics::AdAction adAction, analytics::AdType adType, std::string_view sdkName,
                       std::string_view description);
    void TrackEventProgression(analytics::ProgressionStatus progressionStatus, std::string_view progression01,
                               std::string_view progression02, std::string_view progression03, int score);
    // Sends a resource event; currencies "Gold" and "Gems".
    void TrackEventResource(analytics::ResourceFlowType flowType, std::string_view currency, float amount,
                            std::string_view itemType, std::string_view itemId);

    void Awake() override;
    void Start() override;

private:
    void OnInitializeFinished(bool success);
    int initToken_ = 0;
};

// A design event without a value through the running analytics service (nothing when none runs).
void TrackDesign(std::string_view eventName);

}  // namespace game
