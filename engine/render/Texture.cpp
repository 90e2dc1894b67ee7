/*
 * Holds pictures as rows of four-byte pixels and converts them to and from PNG through stb.
 * Colours are floats outside and bytes inside, so a value written and read back comes out rounded
 * to a 255th. Once the file loader is registered, a ".png" resource is read, decoded into a shared
 * Texture and handed out wrapped in a Sprite that covers it.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

// The system's libstb already carries the compiled implementations, so only the declarations are used.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/util/Log.h"

namespace engine {
namespace {
// Rounds to the nearest byte: 0.5 gives 127.5, which becomes 128.
std::uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
// stb may deliver the file in several pieces; context is the vector from EncodePng, and the pieces
// are appended in order.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

Texture::Texture(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

std::unique_ptr<Texture> Texture::DecodePng(const std::vector<std::uint8_t>& bytes) {
    // stb takes the length as an int, so a longer buffer is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the source holds, so the result has w * h * 4 bytes, the
    // size of the texture's own buffer.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return nullptr;
    auto tex = std::make_unique<Texture>(w, h);
    std::memcpy(tex->pixels_.data(), data, tex->pixels_.size());
    stbi_image_free(data);
    return tex;
}

std::vector<std::uint8_t> Texture::EncodePng() const {
    std::vector<std::uint8_t> out;
    if (width_ <= 0 || height_ <= 0) return out;
    if (!stbi_write_png_to_func(appendBytes, &out, width_, height_, 4, pixels_.data(), width_ * 4)) out.clear();
    return out;
}

std::unique_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture) {
    auto sprite = std::make_unique<Sprite>();
    if (texture) {
        sprite->width = static_cast<float>(texture->width());
        sprite->height = static_cast<float>(texture->height());
        sprite->setName(texture->name());
    }
    // Moved last, because the size and name above are read through this pointer.
    sprite->texture = std::move(texture);
    return sprite;
}

void RegisterTextureAssetTypes() {
    Resources::RegisterFileLoader(".png", [](const std::filesystem::path& file) -> std::unique_ptr<DataAsset> {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            Log::Error("Picture '" + file.string() + "' could not be read");
            return nullptr;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::shared_ptr<Texture> tex = Texture::DecodePng(bytes);
        if (!tex) {
            Log::Error("Picture '" + file.string() + "' is not a readable PNG: " +
                       (stbi_failure_reason() ? stbi_failure_reason() : "unknown error"));
            return nullptr;
        }
        tex->setName(file.stem().string());
        return Sprite::Create(std::move(tex));
    });
}

}  // namespace engine
