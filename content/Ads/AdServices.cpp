#include "content/Ads/AdServices.h"

#include <string>

#include "Script/Ads/KOVAAdManager.h"
#include "Script/Ads/KOVAAdUIManager.h"
#include "Script/Ads/MobileAdsManager.h"
#include "engine/app/App.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/ui/Canvas.h"

namespace content {
namespace {
std::string config(const char* pointer) { return engine::App::ConfigValue<std::string>(pointer, ""); }
}  // namespace

void AddAdServices() {
    auto& ads = engine::SceneObject::Create("MobileAdsManager").AddComponent<game::MobileAdsManager>();
    ads.RewardAdId = config("/ads/prime/rewardAdId");
    ads.FirstNetworkTag = config("/ads/prime/tag");
    ads.SecondNetworkTag = config("/ads/clip/tag");
    ads.VideoGameId = config("/ads/clip/gameId");
    ads._videoRewardAdUnitId = engine::App::ConfigValue<std::string>("/ads/clip/rewardedPlacement", ads._videoRewardAdUnitId);

    auto& client = engine::SceneObject::Create("KOVAAdManager").AddComponent<game::KOVAAdManager>();
    client.serverUrl = config("/ads/house/serverUrl");
    client.isChild = engine::App::ConfigValue<bool>("/ads/house/isChild", false);
    client.requestTimeout = engine::App::ConfigValue<float>("/ads/house/requestTimeoutSeconds", client.requestTimeout);

    // The views wait hidden on a canvas of their own, kept with their manager across scene loads.
    auto& root = engine::SceneObject::Create("KOVAAdUIManager");
    auto& canvasObject = engine::SceneObject::Create("AdsCanvas", &root);
    canvasObject.setLayer(engine::LayerMask::NameToLayer("UI"));
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = 100;
    auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {720, 1280};
    scaler.matchWidthOrHeight = 0.5f;
    auto& views = root.AddComponent<game::KOVAAdUIManager>();
    views.parentCanvas = canvasObject;
}

}  // namespace content
