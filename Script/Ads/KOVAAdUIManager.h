#pragma once
#include <string>

#include "Script/Ads/AdData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace game {

// Turns the client's current cross-promotion ads (KOVAAdManager) into ready, hidden views under
// `parentCanvas`: one fullscreen and one banner view, built from a template chosen by the screen's
// orientation, rebuilt whenever the client announces a new ad of that kind. Starts the client when it
// first runs.
class KOVAAdUIManager : public engine::Behaviour {
public:
    // The surviving view manager, or absent.
    static inline engine::Ref<KOVAAdUIManager> Instance;

    engine::Ref<engine::SceneObject> parentCanvas;
    // Shown when a view of their kind was prepared (optional).
    engine::Ref<engine::SceneObject> ShowFullAdsBtn;
    engine::Ref<engine::SceneObject> ShowBannerUpperAdsBtn;
    engine::Ref<engine::SceneObject> ShowBannerLowerAdsBtn;

    engine::Ref<engine::SceneObject> currentFullscreenAd;
    engine::Ref<engine::SceneObject> currentBannerAdPrefab;
    // A replaced view that was on screen at the time.
    engine::Ref<engine::SceneObject> PreviousFullscreenAd;
    engine::Ref<engine::SceneObject> PreviousBannerAd;

    // The template of a view for an ad and an orientation; empty when no template applies (a
    // fullscreen ad with neither picture path).
    static std::string FullscreenTemplate(const AdData& ad, bool portrait);
    static std::string BannerTemplate(bool portrait);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnFullscreenAdInit();
    void OnBannerAdInit();
    // Destroys a hidden earlier view, or sets one on screen aside; then makes the new one, hidden.
    engine::SceneObject* Replace(engine::Ref<engine::SceneObject>& current, engine::Ref<engine::SceneObject>& previous,
                                 const std::string& templatePath);
};

}  // namespace game
