#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Script/Ads/AdData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class SceneObject;
class Sprite;
class Text;
class UiRect;
}  // namespace engine

namespace game {

// The view of a banner cross-promotion ad (on the "BannerAdPrefab-V" and "-H" templates): icon,
// application name, link and ad id, the banner sized to the canvas.
class KOVABannerAdsUI : public engine::Behaviour {
public:
    engine::Ref<engine::UiRect> bannerRect;
    engine::Ref<engine::SceneObject> bannerContent;  // scaled with the banner's height
    engine::Ref<engine::UiRect> CanvasRect;
    engine::Ref<engine::Image> IconImage;
    engine::Ref<engine::Text> AppNameText;
    std::string adLink;
    std::string adId;

    // Fills the view from the ad and sizes the banner.
    void InitAd(const AdData& adData);

    // The banner's size and its content's scale for a canvas, or nothing when the template's own
    // size stays. Portrait canvases narrower than 9:16 get a full-width banner 8.8 % of the height;
    // landscape canvases wider than 19:10 a 480-wide one 12.6 % of the height.
    struct Layout {
        engine::Vector2 size;
        float contentScale;
    };
    static std::optional<Layout> BannerLayout(engine::Vector2 canvas, bool portraitScreen);

private:
    std::unique_ptr<engine::Sprite> iconSprite_;
};

}  // namespace game
