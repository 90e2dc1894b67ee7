#pragma once

namespace content {

// Creates the ad services among the first scene's long-lived objects: "MobileAdsManager" (rewarded
// videos), "KOVAAdManager" (the cross-promotion client) and "KOVAAdUIManager" with its hidden canvas
// "AdsCanvas" for the ad views; their settings come from the "ads" section of content/config/app.json.
void AddAdServices();

}  // namespace content
