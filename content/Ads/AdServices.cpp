#include "content/Ads/AdServices.h"

#include <memory>
#include <string>

#include "Script/Ads/KOVAAdManager.h"
#include "Script/Ads/KOVAAdUIManager.h"
#include "Script/Ads/MobileAdsManager.h"
#include "Script/PanelMore.h"
#include "engine/app/App.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace content {
namespace {
constexpr float kMaxRequestTimeoutSeconds = 600;

std::string config(const char* pointer) { return engine::App::ConfigValue<std::string>(pointer, ""); }

std::shared_ptr<engine::Texture> picture(const char* path) {
    auto* sprite = engine::Resources::Load<engine::Sprite>(path);
    if (!sprite) engine::Log::Error(std::string("AdServices: missing content \"") + path + "\"");
    return sprite ? sprite->texture : nullptr;
}

// What the views show until the ad server sent an ad (or when it never does): one of our own games.
game::AdData defaultAd(bool fullscreen) {
    game::AdData ad;
    ad.app_name = "Skyflit";
    ad.link_url = game::PanelMore::StorePage("com.tarnbury.skyflit");
    ad.iconTexture = picture("Ads/DefaultIcon");
    if (fullscreen) {
        // The path only marks the ad as one with a full picture; the picture itself is ours.
        ad.image_url = "/Ads/DefaultFullscreen.png";
        ad.imageTexture = picture("Ads/DefaultFullscreen");
    }
    return ad;
}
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
    client.defaultFullscreenAd = defaultAd(true);
    client.defaultBannerAd = defaultAd(false);
    const float timeout = engine::App::ConfigValue<float>("/ads/house/requestTimeoutSeconds", client.requestTimeout);
    // No answer at all would hang the request; an endless one, too.
    if (timeout > 0 && timeout <= kMaxRequestTimeoutSeconds)
        client.requestTimeout = timeout;
    else
        engine::Log::Error("Configuration file '" + engine::App::configFile() + "': /ads/house/requestTimeoutSeconds is " +
                           engine::FloatToString(timeout) + ", not above 0 and at most " +
                           engine::FloatToString(kMaxRequestTimeoutSeconds) + "; using " +
                           engine::FloatToString(client.requestTimeout));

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
