/*
 * Builds hidden ad views from the ads the client announces and swaps them in for earlier ones.
 * Start subscribes to the client and then starts it; each announcement picks a template by
 * orientation, and for fullscreen by picture kind, makes the view through Replace and fills it
 * with InitAd. The views stay hidden here: a filled one only switches on the buttons of its kind.
 */
#include "Script/Ads/KOVAAdUIManager.h"

#include "Script/Ads/KOVAAdManager.h"
#include "Script/Ads/KOVABannerAdsUI.h"
#include "Script/Ads/KOVAFullscreenAdsUI.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/scene/Resources.h"
#include "engine/util/Log.h"

namespace game {
namespace {
using engine::Log;
bool portraitScreen() { return engine::Screen::width() < engine::Screen::height(); }
}  // namespace

std::string KOVAAdUIManager::FullscreenTemplate(const AdData& ad, bool portrait) {
    // A whole picture wins over a half one. With only a half picture, portrait has a template of
    // its own while landscape shares the one for whole pictures.
    if (!ad.image_url.empty()) return std::string("FullscreenAdPrefab-") + (portrait ? "V" : "H");
    if (!ad.image_half_url.empty()) return portrait ? "FullhalfscreenAdPrefab" : "FullscreenAdPrefab-H";
    return {};
}

std::string KOVAAdUIManager::BannerTemplate(bool portrait) { return std::string("BannerAdPrefab-") + (portrait ? "V" : "H"); }

void KOVAAdUIManager::Awake() {
    if (Instance) {
        engine::Destroy(sceneObject());
        return;
    }
    Instance = this;
    engine::KeepAcrossLoads(sceneObject());
}

void KOVAAdUIManager::OnDestroy() {
    // A duplicate destroyed by Awake also ends here and must leave the survivor's reference alone.
    if (Instance.get() == this) Instance.reset();
}

void KOVAAdUIManager::Start() {
    KOVAAdManager* client = KOVAAdManager::Instance.get();
    if (!client) return;
    engine::Ref<KOVAAdUIManager> self(this);
    // Both listeners go on before Initialize, which announces the current ads itself; subscribed
    // later, they would miss that first round.
    client->OnFullscreenAdInit.AddListener(self, [this] { OnFullscreenAdInit(); });
    client->OnBannerAdInit.AddListener(self, [this] { OnBannerAdInit(); });
    client->Initialize();
}

engine::SceneObject* KOVAAdUIManager::Replace(engine::Ref<engine::SceneObject>& current,
                                              engine::Ref<engine::SceneObject>& previous,
                                              const std::string& templatePath) {
    // Loaded before the old view is touched, so a missing template leaves the current view in
    // place.
    auto* source = engine::Resources::Load<engine::SceneObject>(templatePath);
    if (!source) return nullptr;
    if (current) {
        // A view on screen is not pulled away from the player, only handed to `previous`; a hidden
        // one has no further use.
        if (current->activeInHierarchy()) previous = current;
        else engine::Destroy(current.get());
    }
    engine::SceneObject* view = engine::Instantiate(*source, parentCanvas.get());
    if (!view) return nullptr;
    view->SetActive(false);
    current = view;
    return view;
}

void KOVAAdUIManager::OnFullscreenAdInit() {
    KOVAAdManager* client = KOVAAdManager::Instance.get();
    if (!client || !client->fullscreenAd) return;
    const AdData& ad = *client->fullscreenAd;
    const std::string path = FullscreenTemplate(ad, portraitScreen());
    // An empty path skips Replace, so the earlier view stays.
    engine::SceneObject* view = path.empty() ? nullptr : Replace(currentFullscreenAd, PreviousFullscreenAd, path);
    auto* ui = view ? view->GetComponent<KOVAFullscreenAdsUI>() : nullptr;
    if (!ui) {
        Log::Warning("No fullscreen ads prefab!");
        return;
    }
    ui->InitAd(ad);
    Log::Info("Fullscreen Ads Load Succcess");
    if (ShowFullAdsBtn) ShowFullAdsBtn->SetActive(true);
}

void KOVAAdUIManager::OnBannerAdInit() {
    KOVAAdManager* client = KOVAAdManager::Instance.get();
    if (!client || !client->bannerAd) {
        Log::Error("Banner is null");
        return;
    }
    engine::SceneObject* view = Replace(currentBannerAdPrefab, PreviousBannerAd, BannerTemplate(portraitScreen()));
    auto* ui = view ? view->GetComponent<KOVABannerAdsUI>() : nullptr;
    // Without its template there is no banner to fill; said, as for the fullscreen view.
    if (!ui) {
        Log::Warning("No banner ads prefab!");
        return;
    }
    ui->InitAd(*client->bannerAd);
    Log::Info("Banner Ads Load Success");
    if (ShowBannerUpperAdsBtn) ShowBannerUpperAdsBtn->SetActive(true);
    if (ShowBannerLowerAdsBtn) ShowBannerLowerAdsBtn->SetActive(true);
}

}  // namespace game
