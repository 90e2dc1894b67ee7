#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Texture;
}

namespace game {

// The two kinds of cross-promotion ad.
enum class AdType { Fullscreen = 0, Banner = 1 };
// "Fullscreen" or "Banner".
const char* AdTypeName(AdType type);

// One cross-promotion ad: what the ad server sends (a JSON object with these field names) and what the
// cache keeps. The pictures are server-relative paths; the textures are the downloaded pictures.
struct AdData {
    int id = 0;
    std::string title;           // carried, not shown
    std::string app_name;        // the advertised application, shown by the views
    std::string ad_type;         // carried, not read
    std::string icon_url;        // server-relative path of the icon
    std::string image_url;       // server-relative path of the full-size picture
    std::string image_half_url;  // the half-size picture, used when image_url is empty
    std::string link_url;        // the store page the ad links to
    std::string description;     // carried, not shown
    std::shared_ptr<engine::Texture> texture;  // not used
    std::shared_ptr<engine::Texture> iconTexture;
    std::shared_ptr<engine::Texture> imageTexture;

    // The record's fields as JSON (no textures), in field order.
    nlohmann::json ToJson() const;
};

// Limits on what the ad server (and the cache, which holds what it sent) may hand us.
struct AdLimits {
    static constexpr std::size_t kMaxRecordBytes = 64 * 1024;       // one JSON record
    static constexpr std::size_t kMaxTextChars = 4096;              // one text field, in bytes
    static constexpr std::size_t kMaxPathChars = 1024;              // one picture path
    static constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;  // one PNG file
    static constexpr int kMaxPictureSide = 4096;                    // pixels
    static constexpr std::int64_t kMaxPicturePixels = 4096LL * 2048LL;
};

// Reads an ad record from untrusted JSON text. Keys it does not know are ignored; keys it omits (or
// sends as null) keep their defaults. Refused, with `error` naming what was wrong: text over the size
// limit, text that is not JSON or not an object, an `id` that is not a whole number in the int range, a
// field that is not a string or is over the length limit, and a picture path that is not a
// server-relative path (IsServerRelativePath).
bool ParseAdRecord(std::string_view text, AdData& out, std::string& error);

// True for a path on the ad server itself: it starts with one "/", holds only the characters of a URL
// path and query (letters, digits, "-._~/%+=&?,;!$*()'"), no "." or ".." segment, no percent-encoded
// dot, slash or backslash, and is at most kMaxPathChars long. So "//host", "http://...", "\\", "@",
// ":", "#", spaces and "/../" are all refused: the base address decides the host.
bool IsServerRelativePath(std::string_view path);

// Decodes an ad picture as the client does: PNG only, at most kMaxPictureBytes, and a size read from
// the header of at most kMaxPictureSide per side and kMaxPicturePixels in all, checked before anything
// is decoded; the decoded picture must have that size. Returns nullptr with `error` set otherwise.
std::shared_ptr<engine::Texture> DecodeAdPicture(const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace game
