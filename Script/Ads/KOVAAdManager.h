#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "Script/Ads/AdData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace game {

// The in-house cross-promotion client: fetches one fullscreen and one banner ad from the ad server,
// downloads their pictures and keeps the last accepted ad of each kind in the data folder, so the
// next start has one at once. Each new current ad is announced (OnFullscreenAdInit, OnBannerAdInit).
// Ads that point at this application are refused for the first four ads of a kind.
//
// The server is outside input: a record or picture it sends that breaks the rules of AdData.h is
// refused with a logged error and the previous ad stays. Empty answers are asked again a few times,
// with a pause between.
class KOVAAdManager : public engine::Behaviour {
public:
    // The surviving client, or absent.
    static inline engine::Ref<KOVAAdManager> Instance;

    // Configuration (content/config/app.json, set by content before the object wakes).
    bool isChild = false;    // ask the server for child-safe ads
    // The ad server's base address ("http://host:8011", no trailing slash); empty: nothing is fetched.
    std::string serverUrl;
    float requestTimeout = 10;  // real seconds for one request, connect and body included
    AdData defaultFullscreenAd;
    AdData defaultBannerAd;

    // What the cache held at start, when it held something.
    std::optional<AdData> cachedFullscreenAd;
    std::optional<AdData> cachedBannerAd;

    engine::Event<> OnFullscreenAdInit;
    engine::Event<> OnBannerAdInit;
    // A fetch failed at the transport or HTTP level: "Failed to load <kind> ad: <error>".
    engine::Event<const std::string&> OnAdFailed;

    // The current ad of each kind; set by Initialize.
    std::optional<AdData> fullscreenAd;
    std::optional<AdData> bannerAd;
    int LoadBannerNum = 0;      // ads of that kind parsed since start
    int LoadFullscreenNum = 0;

    // Ads of a kind parsed before the self-ad test is skipped.
    static constexpr int kSelfAdRefusals = 4;
    // Empty answers asked again, and the real seconds between the attempts.
    static constexpr int kEmptyAnswerRetries = 3;
    static constexpr float kEmptyAnswerPause = 5;

    // Reads the cache, announces both current ads and starts both fetches. Called once by the view
    // manager after it subscribed to the init events.
    void Initialize();

    // The request address of a kind: serverUrl + "/api/ad/fullscreen" or "/api/ad/banner", with
    // "?for_kids=true" when isChild is set.
    std::string AdUrl(AdType kind) const;
    // The cache files of a kind in the data folder.
    struct CacheFiles {
        std::filesystem::path record, icon, image;
    };
    static CacheFiles CacheFilesOf(AdType kind);
    // Reads the cache of a kind; none when it holds nothing or is unreadable ("LoadAdFromLocal Error: ").
    std::optional<AdData> LoadAdFromLocal(AdType kind) const;
    // Writes the record and whichever pictures it has ("SaveAdToLocal Error: " on failure).
    void SaveAdToLocal(AdType kind, const AdData& ad) const;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine FetchAd(std::string url, AdType kind);
    engine::Routine DownloadPicture(std::string path, std::shared_ptr<engine::Texture>& into);
    void Accept(AdType kind, AdData ad);
    bool initialized_ = false;
};

}  // namespace game
