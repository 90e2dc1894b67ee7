/*
 * Turns what the ad server or the cache hands over into an AdData record and its textures,
 * refusing the input at the first rule it breaks. ParseAdRecord checks size, JSON shape and field
 * types, and passes picture paths on to IsServerRelativePath. DecodeAdPicture reads the PNG header
 * and chunks by hand and inflates the pixel data once as a test before the engine decodes the
 * file. Both report a refusal through their return value and an error text, and keep no state
 * between calls.
 */
#include "Script/Ads/AdData.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

// The system's libstb carries the compiled implementation; only the declarations are used here.
#include <stb/stb_image.h>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"

namespace game {
namespace {

// The ranges are spelled out in ASCII, so the locale plays no part and the bytes of non-ASCII
// UTF-8 text are refused.
bool pathCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '-': case '.': case '_': case '~': case '/': case '%': case '+': case '=': case '&': case '?':
        case ',': case ';': case '!': case '$': case '*': case '(': case ')': case '\'':
            return true;
        default:
            return false;
    }
}

// Folds ASCII letters only, which is enough to make "%2E" and "%2e" compare alike.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Each byte is widened to unsigned before the shift, so a first byte of 0x80 or more cannot run
// into an int's sign bit. The caller must have checked that four bytes are there. 00 00 01 00
// gives 256.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// Bits per pixel of a PNG colour type and bit depth; 0 for a combination PNG does not allow.
int bitsPerPixel(int colourType, int depth) {
    auto allowed = [depth](std::initializer_list<int> depths) {
        for (int d : depths)
            if (d == depth) return true;
        return false;
    };
    // The depth is per channel, hence the factors: RGBA at depth 8 gives 32 bits, while a palette
    // at depth 16 is not allowed and gives 0, which DecodeAdPicture refuses.
    switch (colourType) {
        case 0: return allowed({1, 2, 4, 8, 16}) ? depth : 0;  // grey
        case 2: return allowed({8, 16}) ? 3 * depth : 0;        // RGB
        case 3: return allowed({1, 2, 4, 8}) ? depth : 0;       // palette
        case 4: return allowed({8, 16}) ? 2 * depth : 0;        // grey and alpha
        case 6: return allowed({8, 16}) ? 4 * depth : 0;        // RGBA
        default: return 0;
    }
}

// The bytes the pixel data inflates to: each row (of each interlace pass) is a filter byte and its
// packed pixels.
std::uint64_t rawSize(std::uint32_t w, std::uint32_t h, int bits, bool interlaced) {
    // A row's bits are rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes,
    // and 3 with the filter byte.
    auto rows = [bits](std::uint64_t pw, std::uint64_t ph) { return ph * (1 + (pw * bits + 7) / 8); };
    if (!interlaced) return rows(w, h);
    // The Adam7 interlace passes: pass p takes the pixels from column x0[p] and row y0[p] on, in
    // steps of dx[p] and dy[p].
    static constexpr int x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr int dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        // Rounds up to count a partly filled last step. For a width of 5, pass 1 starts at column
        // 4 and gets (5 + 8 - 1 - 4) / 8 = 1 column.
        const std::uint64_t pw = (w + dx[p] - 1 - x0[p]) / dx[p], ph = (h + dy[p] - 1 - y0[p]) / dy[p];
        // A pass that starts outside a small picture has no rows at all, so not even its filter
        // bytes may be counted.
        if (w > static_cast<std::uint32_t>(x0[p]) && h > static_cast<std::uint32_t>(y0[p])) total += rows(pw, ph);
    }
    return total;
}

}  // namespace

const char* AdTypeName(AdType type) { return type == AdType::Banner ? "Banner" : "Fullscreen"; }

// The keys must stay the ones in ParseAdRecord's field table, which reads this JSON back from the
// cache. The textures are left out because SaveAdToLocal stores them as PNG files.
nlohmann::json AdData::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    j["id"] = id;
    j["title"] = title;
    j["app_name"] = app_name;
    j["ad_type"] = ad_type;
    j["icon_url"] = icon_url;
    j["image_url"] = image_url;
    j["image_half_url"] = image_half_url;
    j["link_url"] = link_url;
    j["description"] = description;
    return j;
}

bool IsServerRelativePath(std::string_view path) {
    if (path.empty() || path.size() > AdLimits::kMaxPathChars) return false;
    // A second slash would make what follows a host name instead of a path. A lone "/" passes.
    if (path[0] != '/' || (path.size() > 1 && path[1] == '/')) return false;
    for (char c : path)
        if (!pathCharacter(c)) return false;
    // Percent-encoded ".", "/" and "\" would spell the segments refused below once the server decodes.
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') continue;
        // An escape needs two characters after the "%". In "/a%2" the sign is at index 2 and the
        // size is 4, so the path is refused before the reads below could pass its end.
        if (i + 2 >= path.size()) return false;
        const char a = lower(path[i + 1]), b = lower(path[i + 2]);
        if ((a == '2' && (b == 'e' || b == 'f')) || (a == '5' && b == 'c')) return false;
    }
    // Segments of the path part (before any query).
    const std::string_view pathPart = path.substr(0, path.find('?'));
    // Starts after the leading slash. "/a/../b" yields "a", then "..", and is refused. A trailing
    // slash yields one empty segment, which is accepted; the last segment sets start to size + 1,
    // which ends the loop.
    std::size_t start = 1;
    while (start <= pathPart.size()) {
        std::size_t end = pathPart.find('/', start);
        if (end == std::string_view::npos) end = pathPart.size();
        const std::string_view segment = pathPart.substr(start, end - start);
        if (segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ParseAdRecord(std::string_view text, AdData& out, std::string& error) {
    // Checked before parsing, so the parser's work and memory stay bounded by the limit.
    if (text.size() > AdLimits::kMaxRecordBytes) {
        error = "the record is " + std::to_string(text.size()) + " bytes, more than " +
                std::to_string(AdLimits::kMaxRecordBytes);
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
    if (!j.is_object()) {
        error = "the record is not a JSON object";
        return false;
    }
    // Filled on the side and moved into `out` only at the end, so a refused record leaves the
    // caller's AdData as it was.
    AdData record;
    if (auto it = j.find("id"); it != j.end() && !it->is_null()) {
        // A number written with a fraction, even 5.0, is held as a float by the JSON library and
        // is refused here.
        if (it->is_number_integer()) {
            // Signed and unsigned JSON integers both land here; only those an int holds are taken.
            const bool fits = it->is_number_unsigned()
                                  ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                  : (it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                     it->get<std::int64_t>() <= std::numeric_limits<int>::max());
            if (!fits) {
                error = "\"id\" is out of the int range";
                return false;
            }
            record.id = static_cast<int>(it->get<std::int64_t>());
        } else {
            error = "\"id\" must be a whole number";
            return false;
        }
    }
    // A table of member pointers sends the text fields through the same checks. `path` marks those
    // that are later appended to the server address; link_url is not one, since it leads to a
    // store page.
    struct Field {
        const char* key;
        std::string AdData::*member;
        bool path;
    };
    static const Field kFields[] = {
        {"title", &AdData::title, false},         {"app_name", &AdData::app_name, false},
        {"ad_type", &AdData::ad_type, false},     {"icon_url", &AdData::icon_url, true},
        {"image_url", &AdData::image_url, true},  {"image_half_url", &AdData::image_half_url, true},
        {"link_url", &AdData::link_url, false},   {"description", &AdData::description, false},
    };
    for (const Field& f : kFields) {
        auto it = j.find(f.key);
        if (it == j.end() || it->is_null()) continue;
        if (!it->is_string()) {
            error = std::string("\"") + f.key + "\" must be a string";
            return false;
        }
        const auto& value = it->get_ref<const std::string&>();
        if (value.size() > AdLimits::kMaxTextChars) {
            error = std::string("\"") + f.key + "\" is longer than " + std::to_string(AdLimits::kMaxTextChars) + " bytes";
            return false;
        }
        // An empty path is accepted and means there is no such picture; FetchAd then skips the
        // download.
        if (f.path && !value.empty() && !IsServerRelativePath(value)) {
            // The value can be up to kMaxTextChars long here, so the message quotes only its first
            // 200 bytes.
            error = std::string("\"") + f.key + "\" is not a path on the ad server: \"" +
                    value.substr(0, 200) + "\"";
            return false;
        }
        record.*f.member = value;
    }
    out = std::move(record);
    return true;
}

std::shared_ptr<engine::Texture> DecodeAdPicture(const std::vector<std::uint8_t>& bytes, std::string& error) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() > AdLimits::kMaxPictureBytes) {
        error = "the picture is " + std::to_string(bytes.size()) + " bytes, more than " +
                std::to_string(AdLimits::kMaxPictureBytes);
        return nullptr;
    }
    // The signature, then the IHDR chunk: length 13, "IHDR", width, height (big-endian).
    if (bytes.size() < 8 + 8 + 13 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
        error = "the picture is not a PNG";
        return nullptr;
    }
    // Points at the chunk's length field: the type is at +4, width at +8, height at +12, bit depth
    // at +16, colour type at +17 and interlace method at +20. The 29-byte minimum above covers
    // that last index, which is byte 28 of the file.
    const std::uint8_t* ihdr = bytes.data() + 8;
    if (bigEndian32(ihdr) != 13 || ihdr[4] != 'I' || ihdr[5] != 'H' || ihdr[6] != 'D' || ihdr[7] != 'R') {
        error = "the picture is not a PNG (no header chunk)";
        return nullptr;
    }
    const std::uint32_t w = bigEndian32(ihdr + 8), h = bigEndian32(ihdr + 12);
    // The side and area limits both matter: 4096 x 4096 passes per side but has twice the pixels
    // allowed. The product is taken in 64 bits.
    if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(AdLimits::kMaxPictureSide) ||
        h > static_cast<std::uint32_t>(AdLimits::kMaxPictureSide) ||
        static_cast<std::int64_t>(w) * static_cast<std::int64_t>(h) > AdLimits::kMaxPicturePixels) {
        error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, outside the limits (" +
                std::to_string(AdLimits::kMaxPictureSide) + " per side, " +
                std::to_string(AdLimits::kMaxPicturePixels) + " in all)";
        return nullptr;
    }
    const int bits = bitsPerPixel(ihdr[17], ihdr[16]);
    // Interlace method 0 is none and 1 is Adam7; PNG defines no others.
    if (bits == 0 || ihdr[20] > 1) {
        error = "the picture's header is not a valid PNG header";
        return nullptr;
    }
    // Every chunk must lie inside the file (a length that runs past the end would have the decoder
    // reserve that much), and the pixel data must inflate to no more than its size says: a small file
    // can otherwise unpack to gigabytes.
    std::vector<std::uint8_t> idat;
    bool ended = false;
    // A chunk is 12 bytes (length, type, checksum) plus its data. The loop condition also keeps
    // the subtraction below from wrapping under zero.
    for (std::size_t pos = 8; pos + 12 <= bytes.size();) {
        const std::uint32_t length = bigEndian32(bytes.data() + pos);
        // In a 100-byte file with pos at 33, at most 100 - 33 - 12 = 55 data bytes fit. A longer
        // claim leaves `ended` false, which is reported as truncated.
        if (length > bytes.size() - pos - 12) break;
        const std::uint8_t* type = bytes.data() + pos + 4;
        // The pixel data may be split over several IDAT chunks; joined in file order they form one
        // zlib stream.
        if (std::equal(type, type + 4, "IDAT")) idat.insert(idat.end(), type + 4, type + 4 + length);
        if (std::equal(type, type + 4, "IEND")) {
            ended = true;
            break;
        }
        pos += 12 + static_cast<std::size_t>(length);
    }
    // The inflater takes its lengths as int, hence the upper bound.
    if (!ended || idat.empty() || idat.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "the picture is truncated or damaged";
        return nullptr;
    }
    // A little room past the exact size for encoders that pad the stream.
    const std::uint64_t expected = rawSize(w, h, bits, ihdr[20] == 1) + 1024;
    {
        // The limits above keep this near 67 million bytes at most (4096 x 2048 at 64 bits per
        // pixel), so the cast to int holds. The block frees the buffer before the real decode
        // allocates its own.
        std::vector<char> inflated(static_cast<std::size_t>(expected));
        // Gives -1 both for a broken stream and for one that does not fit the buffer. The inflated
        // bytes themselves are thrown away.
        const int got = stbi_zlib_decode_buffer(inflated.data(), static_cast<int>(inflated.size()),
                                                reinterpret_cast<const char*>(idat.data()), static_cast<int>(idat.size()));
        if (got < 0) {
            error = "the picture's pixel data is damaged or larger than its size says";
            return nullptr;
        }
    }
    std::unique_ptr<engine::Texture> decoded = engine::Texture::DecodePng(bytes);
    if (!decoded) {
        error = "the picture could not be decoded";
        return nullptr;
    }
    // Users of the texture can count on four bytes per pixel: a 2 x 3 picture must hold 24.
    if (decoded->width() != static_cast<int>(w) || decoded->height() != static_cast<int>(h) ||
        decoded->pixels().size() != static_cast<std::size_t>(w) * h * 4) {
        error = "the decoded picture is not the size its header gives";
        return nullptr;
    }
    return std::shared_ptr<engine::Texture>(std::move(decoded));
}

}  // namespace game
