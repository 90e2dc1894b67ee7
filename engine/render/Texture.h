#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Resources.h"

namespace engine {

// An RGBA8 picture in memory (rows top to bottom).
class Texture : public DataAsset {
public:
    Texture() = default;
    // A width x height picture of transparent black; negative sizes count as 0.
    Texture(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    // Returns the pixel at (x, y), row 0 at the top; outside the picture: transparent black.
    Color GetPixel(int x, int y) const;
    // Sets the pixel at (x, y), channels clamped to 0..1; outside the picture: nothing.
    void SetPixel(int x, int y, Color c);

    // Decodes PNG (or any picture stb reads) bytes; nullptr on bad data.
    static std::unique_ptr<Texture> DecodePng(const std::vector<std::uint8_t>& bytes);
    // Returns the picture as PNG bytes; empty for an empty picture or when encoding fails.
    std::vector<std::uint8_t> EncodePng() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// A rectangle of a texture shown by UI images and sprite renderers.
class Sprite : public DataAsset {
public:
    std::shared_ptr<Texture> texture;
    float x = 0, y = 0, width = 0, height = 0;  // in texture pixels
    Vector2 pivot{0.5f, 0.5f};
    // Nine-slice borders in texture pixels (left, bottom, right, top): a Sliced image keeps the corners
    // at this size and stretches the edges and the middle.
    Vector4 border{0, 0, 0, 0};
    // A sprite over the whole texture with a centred pivot (nullptr texture: an empty sprite).
    static std::unique_ptr<Sprite> Create(std::shared_ptr<Texture> texture);
};

// Makes ".png" files under Resources load as a Sprite over its whole Texture (Resources::Load<Sprite>,
// and Load<Texture> for the same path gives nothing: ask the sprite for its texture). Call once before
// loading content.
void RegisterTextureAssetTypes();

}  // namespace engine
