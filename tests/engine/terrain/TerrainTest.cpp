/*
 * Checks terrain generation from a seed, the height and detail grids in TerrainData, and the
 * Terrain component that places such data in a scene. Heights are stored as fractions from 0 to 1,
 * row by row along x, and read back multiplied by the terrain's height; lookups take positions as
 * fractions of the terrain's width and depth. Generator and data tests run without the engine,
 * while the Terrain tests use the fixture for scene objects and the log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainGenerator.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// 129 samples a side make 128 cells of about 3.9 by 3.1 units. The lake's water level of 15 lies
// below the base height of 20, so the land around it can stay dry.
TerrainGenSettings MapSettings(std::uint32_t seed) {
    TerrainGenSettings s;
    s.seed = seed;
    s.resolution = 129;
    s.size = {500, 100, 400};
    s.baseHeight = 20;
    s.hills = {25, 40, 60};
    s.lake = {true, {250, 200}, 50, 15, 8};
    s.flatAreas = {{{80, 80}, 30}};
    return s;
}

TEST(TerrainGeneratorTest, same_seed_gives_the_same_terrain_and_another_seed_another_one) {
    auto a = TerrainGenerator::Generate(MapSettings(11));
    auto b = TerrainGenerator::Generate(MapSettings(11));
    auto c = TerrainGenerator::Generate(MapSettings(12));
    EXPECT_EQ(a->heights(), b->heights());
    EXPECT_NE(a->heights(), c->heights());
    EXPECT_EQ(a->heightmapResolution(), 129);
    EXPECT_EQ(a->size(), (Vector3{500, 100, 400}));
}

TEST(TerrainGeneratorTest, lake_is_a_basin_below_the_water_and_flat_areas_are_level) {
    auto s = MapSettings(5);
    auto t = TerrainGenerator::Generate(s);
    // Turns terrain units into fractions: at(250, 200) reads the middle, (0.5, 0.5).
    auto at = [&](float x, float z) { return t->GetInterpolatedHeight(x / s.size.x, z / s.size.z); };
    // The bottom is expected at 15 - 8 = 7.
    EXPECT_NEAR(at(250, 200), s.lake.waterLevel - s.lake.depth, 0.5f);
    EXPECT_LT(at(250 + 40, 200), s.lake.waterLevel);
    EXPECT_LT(at(250, 200 - 40), s.lake.waterLevel);
    EXPECT_GE(at(250 + 70, 200), s.lake.waterLevel - 0.01f);  // past the rim the land is above the water
    const float level = at(80, 80);
    // The farthest probe, (-18, 18), is about 25.5 from the centre, inside the flat radius of 30.
    for (float dx : {-18.0f, 0.0f, 15.0f})
        for (float dz : {-15.0f, 10.0f, 18.0f}) EXPECT_NEAR(at(80 + dx, 80 + dz), level, 1e-3f);
    for (float h : t->heights()) {
        ASSERT_GE(h, 0);
        ASSERT_LE(h, 1);
    }
}

TEST(TerrainDataTest, interpolation_matches_samples_and_planes) {
    TerrainData d;
    d.setHeightmapResolution(5);
    // Five samples make four cells, each 10 units along x and 20 along z, with a full height of
    // 10.
    d.setSize({40, 10, 80});
    // A plane rising along x: height = 0.1 + 0.2 per x index.
    std::vector<float> h(25);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x) h[static_cast<std::size_t>(z * 5 + x)] = 0.1f + 0.2f * static_cast<float>(x);
    ASSERT_TRUE(d.SetHeights(h));
    // Column 2 holds 0.1 + 0.4 = 0.5, times 10 is 5; the row makes no difference on this plane.
    EXPECT_FLOAT_EQ(d.GetHeight(2, 3), 5);
    EXPECT_FLOAT_EQ(d.GetHeight(-3, 99), 1);  // clamped to the grid
    // u covers four columns, so the height is (0.1 + 0.2 * 4u) * 10 = 1 + 8u, for instance 5 at u
    // = 0.5.
    for (float u : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f})
        for (float v : {0.0f, 0.4f, 0.91f}) EXPECT_NEAR(d.GetInterpolatedHeight(u, v), 1 + 8 * u, 1e-4f);
    // Fractions outside 0 to 1 are clamped: u = 1.5 reads the far edge, 1 + 8 = 9.
    EXPECT_NEAR(d.GetInterpolatedHeight(1.5f, -2), 9, 1e-4f);
    Vector3 n = d.GetInterpolatedNormal(0.4f, 0.6f);
    Vector3 expected = Vector3{-0.2f, 1, 0}.normalized();  // 2 units up per 10 along x
    EXPECT_NEAR(n.x, expected.x, 1e-4f);
    EXPECT_NEAR(n.y, expected.y, 1e-4f);
    EXPECT_NEAR(n.z, 0, 1e-4f);

    // One raised sample: the cell's two triangles meet along the (x+1, z)-(x, z+1) diagonal.
    std::vector<float> bump(25, 0.0f);
    bump[6] = 1;  // sample (1, 1)
    ASSERT_TRUE(d.SetHeights(bump));
    // Both ends of the diagonal are 0, so the middle is 0 as well; blending all four corners would
    // give 2.5 instead.
    EXPECT_NEAR(d.GetInterpolatedHeight(0.25f * 0.5f, 0.25f * 0.5f), 0, 1e-4f);    // (0.5, 0.5) of cell (0, 0): on the diagonal
    EXPECT_NEAR(d.GetInterpolatedHeight(0.25f * 0.75f, 0.25f * 0.75f), 5, 1e-4f);  // (0.75, 0.75): half way up
}

TEST(TerrainDataTest, bad_heights_are_refused_and_values_clamped) {
    TerrainData d;
    d.setHeightmapResolution(3);
    auto before = d.version();
    // A 3 by 3 grid needs 9 values. With 8 the call changes nothing, so the version stays the same
    // as well.
    EXPECT_FALSE(d.SetHeights(std::vector<float>(8, 0.5f)));
    EXPECT_EQ(d.version(), before);
    // Out-of-range values are clamped rather than refused, and NAN becomes 0, so it can't spread
    // into later lookups.
    ASSERT_TRUE(d.SetHeights({-1, 2, 0.5f, NAN, 0, 0, 0, 0, 1}));
    EXPECT_EQ(d.heights()[0], 0);
    EXPECT_EQ(d.heights()[1], 1);
    EXPECT_EQ(d.heights()[3], 0);
    EXPECT_GT(d.version(), before);
    d.setHeightmapResolution(100000);
    EXPECT_EQ(d.heightmapResolution(), TerrainData::kMaxResolution);
}

TEST(TerrainDataTest, detail_layers_have_their_own_grid_and_read_zero_outside) {
    TerrainData d;
    d.setHeightmapResolution(9);
    d.SetDetailResolution(16, 2);
    EXPECT_EQ(d.detailWidth(), 16);
    EXPECT_EQ(d.detailHeight(), 16);
    EXPECT_EQ(d.detailLayerCount(), 2);
    // The setter takes the layer third, the getter takes it last. Writing columns 14 to 16 of a 16
    // wide grid drops 3 and 6, which leaves 1, 2 in row 3 and 4, 5 in row 4.
    d.SetDetailLayer(14, 3, 1, 3, 2, {1, 2, 3, 4, 5, 6});  // the third column lies outside
    auto cells = d.GetDetailLayer(14, 3, 2, 2, 1);
    EXPECT_EQ(cells, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(d.GetDetailLayer(14, 3, 2, 2, 0), (std::vector<int>(4, 0)));
    // Column -1 is outside and column 0 was not written, so both read 0; so does layer 5 below,
    // which does not exist.
    EXPECT_EQ(d.GetDetailLayer(-1, 3, 2, 1, 1), (std::vector<int>{0, 0}));
    EXPECT_EQ(d.GetDetailLayer(0, 0, 1, 1, 5), (std::vector<int>{0}));
}

class TerrainTest : public testing_support::EngineFixture {};

TEST_F(TerrainTest, sample_height_is_relative_to_the_terrain_and_active_terrain_follows_enabling) {
    auto data = TerrainGenerator::Generate(MapSettings(1));
    SceneObject& a = SceneObject::Create("A");
    a.transform().setPosition({100, -30, 50});
    auto& ta = a.AddComponent<Terrain>();
    ta.setTerrainData(data);
    SceneObject& b = SceneObject::Create("B");
    b.AddComponent<Terrain>();

    EXPECT_EQ(Terrain::activeTerrain().get(), &ta);
    EXPECT_EQ(Terrain::activeTerrains().size(), 2u);
    // Minus the terrain's position this is (250, 100) of 500 by 400, hence (0.5, 0.25). The y of
    // 999 plays no part, and the terrain's own -30 is not added to the result.
    float h = ta.SampleHeight({100 + 250, 999, 50 + 100});
    EXPECT_FLOAT_EQ(h, data->GetInterpolatedHeight(0.5f, 0.25f));
    // A point off the terrain reads the nearest edge, here the corner sample.
    EXPECT_FLOAT_EQ(ta.SampleHeight({-1000, 0, -1000}), data->GetHeight(0, 0));
    EXPECT_EQ(ta.GetPosition(), (Vector3{100, -30, 50}));

    EXPECT_EQ(b.GetComponent<Terrain>()->SampleHeight({0, 0, 0}), 0);
    EXPECT_EQ(CountLogged("Terrain 'B' has no terrain data"), 1);
    // Sampling without data gives 0 and is logged once, so repeated calls can't flood the log.
    b.GetComponent<Terrain>()->SampleHeight({0, 0, 0});
    EXPECT_EQ(CountLogged("Terrain 'B' has no terrain data"), 1);

    Ref<Terrain> held = Terrain::activeTerrain();
    // Deactivating A takes it out of the running and B moves up; once B is destroyed the active
    // terrain is an empty reference.
    a.SetActive(false);
    EXPECT_EQ(Terrain::activeTerrain().get(), b.GetComponent<Terrain>());
    DestroyImmediate(b);
    EXPECT_FALSE(Terrain::activeTerrain());
    EXPECT_TRUE(held);  // still exists, only disabled
    a.SetActive(true);
    EXPECT_EQ(Terrain::activeTerrain().get(), &ta);
}

}  // namespace
