#pragma once

namespace content {

// Registers the templates of the cross-promotion views: "FullscreenAdPrefab-V" and "-H" (the full
// picture, portrait and landscape), "FullhalfscreenAdPrefab" (the half picture, portrait),
// "BannerAdPrefab-V" and "-H"; and the more-apps panel "UI/Ads/MoreAppsPanel" (a button
// "MoreApp_<id>" per application of the "ads"/"moreApps"/"apps" list of content/config/app.json, and
// "CloseMoreApp").
void RegisterAdViewTemplates();

}  // namespace content
