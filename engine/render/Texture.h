#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Resources.h"

namespace engine {

// An RGBA8 picture in memory (rows top to bottom).
class Texture : public DataAsset {
public:
    Texture() = default;
    Texture(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    // Decodes PNG bytes; nullopt on bad data.
    static std::optional<Texture> DecodePng(const std::vector<std::uint8_t>& bytes);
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
    static std::unique_ptr<Sprite> Create(std::shared_ptr<Texture> texture);
};

}  // namespace engine
