/*
 * Decides which ad of each kind is current: the default, a cached one in its place, then one
 * fetched from the server. Initialize sets and announces the first two sources and starts one
 * FetchAd routine per kind. That routine requests and checks a record, has DownloadPicture fill in
 * its textures and ends in Accept, which replaces the current ad, announces it and writes the
 * cache for the next start. A failed fetch leaves the current ad alone, while a failed picture
 * only leaves the new ad without that texture. Initialize takes effect once per object.
 */
#include "Script/Ads/KOVAAdManager.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/Texture.h"
#include "engine/util/JsonFile.h"
#include "engine/util/Log.h"

namespace game {
namespace {
using engine::Log;

// Reads a whole file of at most `limit` bytes; false with `error` set otherwise.
bool readCapped(const std::filesystem::path& file, std::size_t limit, std::string& bytes, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.filename().string() + " is not a regular file";
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.filename().string() + ": " + ec.message();
        return false;
    }
    // The size is tested before the file is opened, so an oversized file is not read into memory.
    // A file of exactly `limit` bytes passes.
    if (size > limit) {
        error = file.filename().string() + " is " + std::to_string(size) + " bytes, more than " + std::to_string(limit);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.filename().string() + " could not be opened";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = file.filename().string() + " could not be read";
        return false;
    }
    return true;
}

// Returns null both for a missing picture and for a bad one, but logs only the bad one, since an
// ad may have been saved without pictures.
std::shared_ptr<engine::Texture> readPicture(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return nullptr;
    std::string bytes, error;
    if (!readCapped(file, AdLimits::kMaxPictureBytes, bytes, error)) {
        Log::Error("LoadAdFromLocal Error: " + error);
        return nullptr;
    }
    auto texture = DecodeAdPicture(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
    if (!texture) Log::Error("LoadAdFromLocal Error: " + file.filename().string() + ": " + error);
    return texture;
}

}  // namespace

void KOVAAdManager::Awake() {
    if (Instance) {
        // A later copy, such as one from a reloaded scene, removes itself, and the first keeps its
        // ads and running fetches.
        engine::Destroy(sceneObject());
        return;
    }
    Instance = this;
    engine::KeepAcrossLoads(sceneObject());
}

void KOVAAdManager::OnDestroy() {
    // The test matters because a duplicate destroyed by Awake also comes through here and must not
    // clear the survivor's reference.
    if (Instance.get() == this) Instance.reset();
}

std::string KOVAAdManager::AdUrl(AdType kind) const {
    std::string url = serverUrl + (kind == AdType::Fullscreen ? "/api/ad/fullscreen" : "/api/ad/banner");
    if (isChild) url += "?for_kids=true";
    return url;
}

KOVAAdManager::CacheFiles KOVAAdManager::CacheFilesOf(AdType kind) {
    const auto& dir = engine::Runtime::Current().options().dataDir;
    if (kind == AdType::Fullscreen)
        return {dir / "ad_full.json", dir / "ad_full_icon.png", dir / "ad_full_image.png"};
    return {dir / "ad_banner.json", dir / "ad_banner_icon.png", dir / "ad_banner_image.png"};
}

std::optional<AdData> KOVAAdManager::LoadAdFromLocal(AdType kind) const {
    const CacheFiles files = CacheFilesOf(kind);
    try {
        std::error_code ec;
        if (!std::filesystem::exists(files.record, ec)) return std::nullopt;
        std::string text, error;
        AdData ad;
        // Parsing runs only after a successful read, so `error` holds the message of whichever
        // step failed.
        if (!readCapped(files.record, AdLimits::kMaxRecordBytes, text, error) || !ParseAdRecord(text, ad, error)) {
            Log::Error("LoadAdFromLocal Error: " + error);
            return std::nullopt;
        }
        // A picture that cannot be read leaves its texture null, and the ad is still returned.
        ad.iconTexture = readPicture(files.icon);
        ad.imageTexture = readPicture(files.image);
        return ad;
    } catch (const std::exception& e) {
        Log::Error(std::string("LoadAdFromLocal Error: ") + e.what());
        return std::nullopt;
    }
}

void KOVAAdManager::SaveAdToLocal(AdType kind, const AdData& ad) const {
    const CacheFiles files = CacheFilesOf(kind);
    auto write = [](const std::filesystem::path& file, std::string_view bytes) {
        // A temporary in the same folder, then a rename: a crash leaves the old file or the new one.
        if (!engine::WriteFileAtomic(file, bytes)) Log::Error("SaveAdToLocal Error: could not write " + file.filename().string());
    };
    try {
        // dump throws on text that is not valid UTF-8. The catch below logs that, and the pictures
        // are then not written either.
        write(files.record, ad.ToJson().dump());
        auto writePicture = [&](const std::shared_ptr<engine::Texture>& texture, const std::filesystem::path& file) {
            if (!texture) return;
            const auto png = texture->EncodePng();
            if (png.empty()) {
                Log::Error("SaveAdToLocal Error: could not encode " + file.filename().string());
                return;
            }
            // The view does not copy the bytes; `png` stays alive until the write returns.
            write(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        };
        writePicture(ad.iconTexture, files.icon);
        writePicture(ad.imageTexture, files.image);
    } catch (const std::exception& e) {
        Log::Error(std::string("SaveAdToLocal Error: ") + e.what());
    }
}

void KOVAAdManager::Initialize() {
    // A second run would start another pair of fetches and put the cached ads back over fetched
    // ones.
    if (initialized_) {
        Log::Warning("KOVAAdManager: Initialize was called again and is ignored");
        return;
    }
    initialized_ = true;
    cachedFullscreenAd = LoadAdFromLocal(AdType::Fullscreen);
    cachedBannerAd = LoadAdFromLocal(AdType::Banner);
    // The current ad is a copy, so cachedFullscreenAd still shows what the cache held after Accept
    // has replaced the current one.
    fullscreenAd = cachedFullscreenAd ? *cachedFullscreenAd : defaultFullscreenAd;
    bannerAd = cachedBannerAd ? *cachedBannerAd : defaultBannerAd;
    // Both ads are set before either event, so a listener to one may read the other. The events
    // also come before the server test, so the views get an ad when no server is configured.
    OnFullscreenAdInit.Invoke();
    OnBannerAdInit.Invoke();
    if (serverUrl.empty()) {
        Log::Info("KOVAAdManager: no ad server is configured; the cached or default ads stay");
        return;
    }
    // The two fetches are independent: one can fail or wait while the other goes on.
    StartRoutine(FetchAd(AdUrl(AdType::Fullscreen), AdType::Fullscreen));
    StartRoutine(FetchAd(AdUrl(AdType::Banner), AdType::Banner));
}

// `url` is taken by value because the routine outlives the temporary string that Initialize passes
// in.
engine::Routine KOVAAdManager::FetchAd(std::string url, AdType kind) {
    // Counted outside the loop, so a refused self-ad in between does not reset it.
    int emptyAnswers = 0;
    // Empty answers and self-ads are asked again in this same routine: the loop is the "new fetch".
    for (;;) {
        engine::HttpRequest request = engine::HttpRequest::Get(url);
        request.limits().timeoutSeconds = requestTimeout;
        request.limits().maxBodyBytes = AdLimits::kMaxRecordBytes;
        // A redirect may not hand the ad (or its pictures) to another server.
        request.limits().redirects = engine::HttpRequest::RedirectPolicy::SameHost;
        co_await request.Send();
        if (request.result() != engine::HttpRequest::Result::Success) {
            const std::string message = std::string("Failed to load ") + AdTypeName(kind) + " ad: " + request.error();
            // Nobody in the game listens to OnAdFailed, so the failure is also logged.
            Log::Error("KOVAAdManager: " + message);
            if (OnAdFailed.HasListeners()) OnAdFailed.Invoke(message);
            co_return;
        }
        const std::string body = request.text();
        if (body.empty()) {
            // With 3 retries, the first three empty answers each wait 5 seconds and ask again; the
            // fourth makes the count 4 and gives up, after 15 seconds of pauses.
            if (++emptyAnswers > kEmptyAnswerRetries) {
                Log::Error(std::string("KOVAAdManager: the ad server answered empty for the ") + AdTypeName(kind) +
                           " ad " + std::to_string(emptyAnswers) + " times; the current ad stays");
                co_return;
            }
            co_await engine::RealSeconds(kEmptyAnswerPause);
            continue;
        }
        AdData ad;
        std::string error;
        if (!ParseAdRecord(body, ad, error)) {
            Log::Error("KOVA AdData Json Parse Error: " + error);
            co_return;
        }
        const int parsed = kind == AdType::Fullscreen ? ++LoadFullscreenNum : ++LoadBannerNum;
        const std::string self = engine::App::identifier();
        // The first four parsed ads of a kind are refused if they link to this application; a
        // fifth is taken even if it does, so the loop ends. The empty test is needed because find
        // matches an empty string in every link, which would refuse every ad.
        if (parsed <= kSelfAdRefusals && !self.empty() && ad.link_url.find(self) != std::string::npos) continue;
        if (!ad.icon_url.empty()) co_await DownloadPicture(ad.icon_url, ad.iconTexture);
        // The half-size picture stands in only for a missing path, not for a failed download of
        // the full one.
        if (!ad.image_url.empty()) co_await DownloadPicture(ad.image_url, ad.imageTexture);
        else if (!ad.image_half_url.empty()) co_await DownloadPicture(ad.image_half_url, ad.imageTexture);
        // Accept comes after the downloads have finished, so listeners see the ad with every
        // texture it is going to get.
        Accept(kind, std::move(ad));
        co_return;
    }
}

// `into` refers to a texture of the `ad` inside FetchAd, which stays alive because FetchAd is
// suspended until this routine ends. It is assigned only on success.
engine::Routine KOVAAdManager::DownloadPicture(std::string path, std::shared_ptr<engine::Texture>& into) {
    // The path was checked to be a path on the server (ParseAdRecord), so the base decides the host.
    const std::string url = serverUrl + path;
    engine::HttpRequest request = engine::HttpRequest::Get(url);
    request.limits().timeoutSeconds = requestTimeout;
    request.limits().maxBodyBytes = AdLimits::kMaxPictureBytes;
    request.limits().redirects = engine::HttpRequest::RedirectPolicy::SameHost;
    co_await request.Send();
    std::string error;
    if (request.result() != engine::HttpRequest::Result::Success) {
        error = request.error();
    } else if (auto texture = DecodeAdPicture(request.data(), error)) {
        into = std::move(texture);
        co_return;
    }
    Log::Error("Failed to download texture from: " + url + " error: " + error);
}

void KOVAAdManager::Accept(AdType kind, AdData ad) {
    if (kind == AdType::Fullscreen) {
        fullscreenAd = std::move(ad);
        OnFullscreenAdInit.Invoke();
        // The save reads the member because `ad` has been moved from. It runs after the event, so
        // file writing does not delay the announcement.
        SaveAdToLocal(kind, *fullscreenAd);
    } else {
        bannerAd = std::move(ad);
        OnBannerAdInit.Invoke();
        SaveAdToLocal(kind, *bannerAd);
    }
}

}  // namespace game

