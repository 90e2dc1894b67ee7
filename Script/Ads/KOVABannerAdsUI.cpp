/*
 * Fills a banner view from an ad and, on canvases of certain proportions, replaces the template's
 * size with one derived from the canvas.
 */
#include "Script/Ads/KOVABannerAdsUI.h"

#include "Script/Ads/AdViewParts.h"
#include "engine/core/Transform.h"

namespace game {
using namespace adview;

std::optional<KOVABannerAdsUI::Layout> KOVABannerAdsUI::BannerLayout(engine::Vector2 canvas, bool portrait) {
    if (!(canvas.x > 0)) return std::nullopt;
    const float r = canvas.y / canvas.x;
    // A 1080 x 1800 canvas has r = 1.667, so the banner is 1080 x 158.4 and its content scale
    // 158.4 / 200 = 0.792; at 1080 x 1920 r is just above 1.777 and the template's size stays.
    if (portrait && r < 1.777f) return Layout{{canvas.x, 0.088f * canvas.y}, 0.088f * canvas.y / 200.0f};
    if (!portrait && r < 0.526f) return Layout{{480.0f, 0.126f * canvas.y}, 0.126f * canvas.y / 90.0f};
    return std::nullopt;
}

void KOVABannerAdsUI::InitAd(const AdData& adData) {
    CanvasRect = canvasRectOf(sceneObject());
    if (adData.iconTexture && IconImage) showPicture(*IconImage, adData.iconTexture, iconSprite_);
    if (AppNameText) AppNameText->text = adData.app_name;
    adLink = adData.link_url;
    adId = std::to_string(adData.id);
    const auto layout = BannerLayout(sizeOf(CanvasRect.get()), portraitScreen());
    if (!layout) return;
    if (bannerRect) bannerRect->setSizeDelta(layout->size);
    if (bannerContent) bannerContent->transform().setLocalScale({layout->contentScale, layout->contentScale, layout->contentScale});
}

}  // namespace game
