#pragma once
#include <memory>
#include <string>

#include "Script/Ads/AdData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Sprite;
class Text;
class UiRect;
}  // namespace engine

namespace game {

// The view of a fullscreen cross-promotion ad (on the "FullscreenAdPrefab-V", "-H" and
// "FullhalfscreenAdPrefab" templates): its picture sized to the canvas, icon, application name, link
// and ad id.
class KOVAFullscreenAdsUI : public engine::Behaviour {
public:
    engine::Ref<engine::Image> FullscreenAdImage;
    engine::Ref<engine::Image> IconImage;
    engine::Ref<engine::Text> AppNameText;
    std::string adLink;
    std::string adId;
    engine::Ref<engine::UiRect> CanvasRect;  // the canvas the view is on, found by InitAd

    // Fills the view from the ad.
    void InitAd(const AdData& adData);

    // The size that makes a w x h picture cover a W x H canvas (it overflows in one direction).
    static engine::Vector2 CoverSize(engine::Vector2 canvas, engine::Vector2 picture);
    // The size that fits a w x h picture to the canvas's height.
    static engine::Vector2 FitByHeightSize(engine::Vector2 canvas, engine::Vector2 picture);

private:
    // The sprites the images show: the images only refer to them.
    std::unique_ptr<engine::Sprite> pictureSprite_;
    std::unique_ptr<engine::Sprite> iconSprite_;
};

}  // namespace game
