// Ad pictures as the in-house client decodes them (downloaded or cached): any bytes never crash or
// take more memory than the limits allow, and an accepted picture is within the size limits.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"

// The picture decoder compiled into this target, so the fuzzer sees its branches: the engine's
// Texture::DecodePng calls resolve to this copy ahead of the system's shared libstb.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "Script/Ads/AdData.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string error;
    auto texture = game::DecodeAdPicture(bytes, error);
    if (!texture) {
        if (error.empty()) fuzz::Fail("a refused picture has no error text");
        return 0;
    }
    const auto w = texture->width(), h = texture->height();
    if (w <= 0 || h <= 0 || w > game::AdLimits::kMaxPictureSide || h > game::AdLimits::kMaxPictureSide ||
        static_cast<std::int64_t>(w) * h > game::AdLimits::kMaxPicturePixels)
        fuzz::Fail("an accepted picture is outside the limits");
    if (texture->pixels().size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        fuzz::Fail("an accepted picture's pixels do not match its size");
    return 0;
}
