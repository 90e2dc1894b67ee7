#include "content/World/MapPictures.h"

#include <algorithm>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainGenerator.h"

namespace content {
namespace {
using engine::Color;

// The colour of land `above` world units over the water: sand along the shore, meadow on the plain,
// forest up the hills and bare rock on the highest tops.
Color landColour(float above) {
    static const Color sand{0.84f, 0.78f, 0.56f, 1}, meadow{0.47f, 0.7f, 0.33f, 1}, forest{0.24f, 0.48f, 0.25f, 1},
        rock{0.55f, 0.5f, 0.4f, 1};
    if (above < 0.6f) return sand;
    if (above < 1.5f) return Color::Lerp(sand, meadow, (above - 0.6f) / 0.9f);
    if (above < 30) return Color::Lerp(meadow, forest, (above - 1.5f) / 28.5f);
    return Color::Lerp(forest, rock, (above - 30) / 30);
}
}  // namespace

std::shared_ptr<engine::Texture> TerrainTopView(const engine::TerrainData& terrain, float waterLevel, int pixels) {
    pixels = std::clamp(pixels, 2, 1024);
    auto picture = std::make_shared<engine::Texture>(pixels, pixels);
    float bottom = waterLevel;
    const int res = terrain.heightmapResolution();
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) bottom = std::min(bottom, terrain.GetHeight(x, z));
    const engine::Vector3 light = engine::Vector3{-0.5f, 0.8f, 0.5f}.normalized();
    const float depthRange = std::max(waterLevel - bottom, 1.0f);
    static const Color shallow{0.36f, 0.66f, 0.86f, 1}, deep{0.1f, 0.3f, 0.6f, 1};
    for (int row = 0; row < pixels; ++row)
        for (int px = 0; px < pixels; ++px) {
            // Row 0 is the top of the picture: the far (north, +z) edge of the terrain.
            const float u = static_cast<float>(px) / static_cast<float>(pixels - 1);
            const float v = 1 - static_cast<float>(row) / static_cast<float>(pixels - 1);
            const float h = terrain.GetInterpolatedHeight(u, v);
            Color c;
            if (h < waterLevel) {
                c = Color::Lerp(shallow, deep, (waterLevel - h) / depthRange);
            } else {
                c = landColour(h - waterLevel);
                const engine::Vector3 n = terrain.GetInterpolatedNormal(u, v);
                // Level ground keeps its colour; slopes towards the light brighten, the others darken.
                const float lit = std::clamp(1 + 1.2f * (engine::Vector3::Dot(n, light) - light.y), 0.45f, 1.3f);
                c = {c.r * lit, c.g * lit, c.b * lit, 1};
            }
            picture->SetPixel(px, row, c);
        }
    return picture;
}

engine::Sprite* MapPicture(int mapId, const engine::TerrainGenSettings& terrain) {
    const std::string path = "UI/Maps/Map" + std::to_string(mapId);
    if (auto* made = engine::Resources::Load<engine::Sprite>(path)) return made;
    // The map's own terrain settings; fewer samples draw the same hills, lake and flats.
    engine::TerrainGenSettings settings = terrain;
    settings.resolution = 129;
    const auto coarse = engine::TerrainGenerator::Generate(settings);
    const float water = settings.lake.enabled ? settings.lake.waterLevel : -1e9f;
    auto sprite = engine::Sprite::Create(TerrainTopView(*coarse, water, 128));
    return static_cast<engine::Sprite*>(&engine::Resources::Add(path, std::move(sprite)));
}

}  // namespace content
