// The in-house ad client's cache as a crash or a hand may leave it in the data folder: a record file
// and a picture file of any bytes. The cache is read or refused (logged) without a crash; an accepted
// record's picture paths stay on the ad server and its pictures within the limits.
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "Script/Ads/AdData.h"
#include "Script/Ads/KOVAAdManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"

namespace {
void Write(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void CheckPicture(const std::shared_ptr<engine::Texture>& t) {
    if (!t) return;
    if (t->width() <= 0 || t->height() <= 0 || t->width() > game::AdLimits::kMaxPictureSide ||
        t->height() > game::AdLimits::kMaxPictureSide)
        fuzz::Fail("a cached picture is outside the limits");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static fuzz::GameRuntime game;
    engine::Runtime& rt = game.Next();
    if (!game::KOVAAdManager::Instance) engine::SceneObject::Create("KOVAAdManager").AddComponent<game::KOVAAdManager>();
    // The first two bytes give the record's length; the rest after it is the picture.
    std::size_t recordSize = size >= 2 ? (static_cast<std::size_t>(data[0]) << 8 | data[1]) : 0;
    const std::uint8_t* record = data + std::min<std::size_t>(2, size);
    const std::size_t left = size - std::min<std::size_t>(2, size);
    recordSize = std::min(recordSize, left);
    std::filesystem::create_directories(rt.options().dataDir);
    const auto files = game::KOVAAdManager::CacheFilesOf(game::AdType::Fullscreen);
    Write(files.record, record, recordSize);
    Write(files.icon, record + recordSize, left - recordSize);
    const auto ad = game::KOVAAdManager::Instance->LoadAdFromLocal(game::AdType::Fullscreen);
    if (!ad) return 0;
    for (const std::string* path : {&ad->icon_url, &ad->image_url, &ad->image_half_url})
        if (!path->empty() && !game::IsServerRelativePath(*path)) fuzz::Fail("a cached picture path leaves the server");
    CheckPicture(ad->iconTexture);
    CheckPicture(ad->imageTexture);
    return 0;
}
