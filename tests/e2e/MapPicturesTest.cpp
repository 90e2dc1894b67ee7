#include <gtest/gtest.h>

#include "content/World/MapPictures.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/HerdScene.h"
#include "engine/render/Texture.h"
#include "engine/terrain/TerrainData.h"
#include "support/EngineFixture.h"

namespace {

class MapPictures : public testing_support::EngineFixture {
protected:
    // The picture's pixel over a world point (x, z) of a terrain `size` wide, north up.
    static engine::Color At(const engine::Texture& picture, float x, float z, float size) {
        const int px = static_cast<int>(x / size * static_cast<float>(picture.width() - 1) + 0.5f);
        const int row = static_cast<int>((1 - z / size) * static_cast<float>(picture.height() - 1) + 0.5f);
        return picture.GetPixel(px, row);
    }
};

// A map tile's picture is its own map seen from above: the lake lies where the map's lake is, blue, and
// the start is dry green land; the other maps' lakes lie elsewhere, so their pictures differ there.
TEST_F(MapPictures, a_map_picture_shows_its_lake_and_land_where_the_map_has_them) {
    for (int mapId : {1, 2, 3, 4}) {
        SCOPED_TRACE(mapId);
        // Tile 4 is the herd valley.
        const engine::TerrainGenSettings settings =
            mapId == 4 ? content::HerdTerrainSettings() : content::MapWorldOf(mapId).terrain;
        engine::Sprite* sprite = content::MapPicture(mapId, settings);
        ASSERT_TRUE(sprite && sprite->texture);
        const engine::Texture& picture = *sprite->texture;
        const float size = settings.size.x;
        const engine::Color lake = At(picture, settings.lake.center.x, settings.lake.center.y, size);
        EXPECT_GT(lake.b, lake.r + 0.2f);
        EXPECT_GT(lake.b, lake.g);
        const engine::Color land = At(picture, settings.flatAreas.front().center.x, settings.flatAreas.front().center.y, size);
        EXPECT_GT(land.g, land.r);
        EXPECT_GT(land.g, land.b);
        EXPECT_EQ(content::MapPicture(mapId, settings), sprite) << "made once";
    }
}

// Everything below the water line is water, deeper darker; a terrain above it has no blue at all.
TEST_F(MapPictures, the_top_view_colours_water_by_depth_and_land_by_height) {
    engine::TerrainData terrain;
    terrain.setHeightmapResolution(33);
    terrain.setSize({100, 100, 100});
    std::vector<float> heights(33 * 33);
    // A slope from 0 at the west edge to 100 units at the east edge; water up to 10.
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x) heights[static_cast<std::size_t>(z * 33 + x)] = static_cast<float>(x) / 32;
    ASSERT_TRUE(terrain.SetHeights(heights));
    const auto picture = content::TerrainTopView(terrain, 10, 64);
    ASSERT_EQ(picture->width(), 64);
    const engine::Color deep = picture->GetPixel(0, 32), shallow = picture->GetPixel(5, 32);
    const engine::Color meadow = picture->GetPixel(10, 32), top = picture->GetPixel(63, 32);
    EXPECT_GT(deep.b, deep.g);
    EXPECT_GT(shallow.b, shallow.g);
    EXPECT_LT(deep.b + deep.g, shallow.b + shallow.g) << "deeper water is darker";
    EXPECT_GT(meadow.g, meadow.b);
    EXPECT_GT(top.r, top.g) << "the highest land is rock, not meadow";
    const auto dry = content::TerrainTopView(terrain, -1, 16);
    for (int x = 0; x < 16; ++x) EXPECT_LE(dry->GetPixel(x, 8).b, dry->GetPixel(x, 8).g) << x;
}

}  // namespace
