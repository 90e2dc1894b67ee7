/*
 * Fills a fullscreen view from an ad, with InitAd choosing how to size the picture by the kind of
 * picture and the screen's orientation.
 */
#include "Script/Ads/KOVAFullscreenAdsUI.h"

#include "Script/Ads/AdViewParts.h"
#include "engine/core/Transform.h"

namespace game {
using namespace adview;

engine::Vector2 KOVAFullscreenAdsUI::CoverSize(engine::Vector2 canvas, engine::Vector2 picture) {
    const float a = picture.y / picture.x;
    // On a 1080 x 1920 canvas a 1000 x 1500 picture has a = 1.5 against 1.778, so the height
    // decides: 1280 x 1920, 200 too wide. A 1000 x 2000 picture gives 1080 x 2160.
    if (a >= canvas.y / canvas.x) return {canvas.x, canvas.x * a};
    return {canvas.y / a, canvas.y};
}

engine::Vector2 KOVAFullscreenAdsUI::FitByHeightSize(engine::Vector2 canvas, engine::Vector2 picture) {
    return {canvas.y / picture.y * picture.x, canvas.y};
}

void KOVAFullscreenAdsUI::InitAd(const AdData& adData) {
    CanvasRect = canvasRectOf(sceneObject());
    const engine::Vector2 canvas = sizeOf(CanvasRect.get());
    if (adData.imageTexture && FullscreenAdImage) {
        showPicture(*FullscreenAdImage, adData.imageTexture, pictureSprite_);
        const engine::Vector2 picture{static_cast<float>(adData.imageTexture->width()),
                                      static_cast<float>(adData.imageTexture->height())};
        auto& rect = FullscreenAdImage->rectTransform();
        const bool portrait = portraitScreen();
        // A canvas of no size (no canvas above) leaves the template's layout as it is.
        if (canvas.x > 0 && canvas.y > 0) {
            // The cases follow the template choice: a half picture in portrait has its own
            // template, whose layout is kept, so neither branch resizes it.
            if (!adData.image_url.empty()) centre(rect, portrait ? CoverSize(canvas, picture) : FitByHeightSize(canvas, picture));
            else if (!portrait) centre(rect, CoverSize(canvas, picture));
        }
    }
    if (adData.iconTexture && IconImage) showPicture(*IconImage, adData.iconTexture, iconSprite_);
    if (AppNameText) AppNameText->text = adData.app_name;
    adLink = adData.link_url;
    adId = std::to_string(adData.id);
}

}  // namespace game
