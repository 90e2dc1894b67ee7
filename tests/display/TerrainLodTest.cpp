// Terrain levels of detail: chunks drawn at different levels next to each other leave no crack, no
// overlap and no T-junction; errors measure what a level loses; neighbours end up at most a level apart.
#include "engine/display/TerrainLod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace display_test {
namespace {
using namespace engine::terrain_lod;

constexpr int kCells = 8;  // per chunk side: levels 0 to 3
constexpr int kAcross = 3;
constexpr int kSamples = kCells * kAcross + 1;  // per side of the whole heightmap

struct Sample {
    int x, z;
};

// Every triangle of a kAcross x kAcross grid of chunks at `levels`, in heightmap samples.
std::vector<std::array<Sample, 3>> surface(const std::vector<int>& levels) {
    std::vector<std::array<Sample, 3>> out;
    for (int cz = 0; cz < kAcross; ++cz)
        for (int cx = 0; cx < kAcross; ++cx) {
            const int level = levels[static_cast<std::size_t>(cz * kAcross + cx)];
            auto coarser = [&](int nx, int nz, int side) {
                const bool inside = nx >= 0 && nz >= 0 && nx < kAcross && nz < kAcross;
                return inside && levels[static_cast<std::size_t>(nz * kAcross + nx)] > level ? side : 0;
            };
            const int sides = coarser(cx - 1, cz, kLeft) | coarser(cx + 1, cz, kRight) | coarser(cx, cz - 1, kBottom) |
                              coarser(cx, cz + 1, kTop);
            std::vector<std::uint32_t> indices;
            AppendChunkTriangles(kCells, kSamples, level, sides, indices);
            for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                std::array<Sample, 3> t{};
                for (int k = 0; k < 3; ++k) {
                    const int local = static_cast<int>(indices[i + static_cast<std::size_t>(k)]);
                    t[static_cast<std::size_t>(k)] = {cx * kCells + local % kSamples, cz * kCells + local / kSamples};
                }
                out.push_back(t);
            }
        }
    return out;
}

TEST(TerrainLod, chunks_at_mixed_levels_close_the_surface_with_shared_edges_only) {
    const std::vector<std::vector<int>> layouts = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},  // all full
        {3, 3, 3, 3, 3, 3, 3, 3, 3},  // all one cell
        {1, 1, 1, 1, 0, 1, 1, 1, 1},  // a fine chunk among coarser ones
        {0, 1, 2, 1, 2, 3, 2, 3, 3},  // coarser with distance from a corner
        {1, 0, 1, 0, 1, 0, 1, 0, 1},  // alternating
        {3, 0, 3, 0, 3, 0, 3, 0, 3},  // too far apart: limited first
    };
    for (std::vector<int> levels : layouts) {
        LimitNeighbourSteps(levels, kAcross, kAcross);
        const auto triangles = surface(levels);
        // Each edge inside the surface is shared by exactly two triangles (a crack or a T-junction
        // leaves one used once), one on the border by one; no triangle turns over, and together
        // they cover the heightmap's area once.
        std::map<std::pair<int, int>, int> edges;
        long long twiceArea = 0;
        for (const auto& t : triangles) {
            const long long cross = static_cast<long long>(t[1].x - t[0].x) * (t[2].z - t[0].z) -
                                    static_cast<long long>(t[2].x - t[0].x) * (t[1].z - t[0].z);
            // Where two coarser sides meet, a corner cell keeps a triangle that is flat seen from
            // above but stands up to join the inner sample to the folded edge: allowed, not a flip.
            EXPECT_LE(cross, 0) << "a triangle turned over: (" << t[0].x << "," << t[0].z << ") (" << t[1].x << ","
                                << t[1].z << ") (" << t[2].x << "," << t[2].z << ")";
            twiceArea -= cross;
            for (int k = 0; k < 3; ++k) {
                const Sample a = t[static_cast<std::size_t>(k)], b = t[static_cast<std::size_t>((k + 1) % 3)];
                const int ia = a.z * kSamples + a.x, ib = b.z * kSamples + b.x;
                ++edges[{std::min(ia, ib), std::max(ia, ib)}];
            }
        }
        const int side = kSamples - 1;
        EXPECT_EQ(twiceArea, 2LL * side * side);
        for (const auto& [edge, uses] : edges) {
            const int ax = edge.first % kSamples, az = edge.first / kSamples, bx = edge.second % kSamples, bz = edge.second / kSamples;
            const bool border = (ax == bx && (ax == 0 || ax == side)) || (az == bz && (az == 0 || az == side));
            EXPECT_EQ(uses, border ? 1 : 2) << "edge (" << ax << "," << az << ")-(" << bx << "," << bz << ") levels "
                                            << levels[0] << levels[1] << levels[2] << levels[3] << levels[4];
        }
    }
}

TEST(TerrainLod, neighbours_are_limited_to_one_level_apart_by_lowering_only) {
    std::vector<int> levels = {5, 5, 5, 5, 0, 5, 5, 5, 5};
    const std::vector<int> before = levels;
    LimitNeighbourSteps(levels, 3, 3);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) {
            const int l = levels[static_cast<std::size_t>(z * 3 + x)];
            EXPECT_LE(l, before[static_cast<std::size_t>(z * 3 + x)]);
            if (x + 1 < 3) EXPECT_LE(std::abs(l - levels[static_cast<std::size_t>(z * 3 + x + 1)]), 1);
            if (z + 1 < 3) EXPECT_LE(std::abs(l - levels[static_cast<std::size_t>((z + 1) * 3 + x)]), 1);
        }
    EXPECT_EQ(levels[0], 2);  // two steps from the fine centre along the diagonal
    EXPECT_EQ(levels[1], 1);
}

TEST(TerrainLod, errors_are_zero_for_a_slope_and_catch_a_bump_the_coarser_levels_skip) {
    constexpr int n = kCells + 1;
    std::vector<float> slope(n * n), bump(n * n, 0.0f);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) slope[static_cast<std::size_t>(z * n + x)] = 0.5f * static_cast<float>(x) - 0.25f * static_cast<float>(z) + 3;
    bump[static_cast<std::size_t>(3 * n + 5)] = 2;  // an odd sample: gone from level 1 on
    float flat[kMaxLevels], bumpy[kMaxLevels];
    ChunkErrors(slope.data(), 1, n, 0, 0, kCells, flat);
    ChunkErrors(bump.data(), 1, n, 0, 0, kCells, bumpy);
    for (int l = 0; l < kMaxLevels; ++l) EXPECT_NEAR(flat[l], 0, 1e-5f) << "level " << l;
    EXPECT_EQ(bumpy[0], 0);
    for (int l = 1; l < kMaxLevels; ++l) EXPECT_NEAR(bumpy[l], 2, 1e-5f) << "level " << l;
}

TEST(TerrainLod, chunk_size_is_the_largest_power_of_two_dividing_the_cells) {
    const std::pair<int, int> cases[] = {{513, 32}, {129, 32}, {33, 32}, {17, 16}, {101, 4}, {2, 1}, {4097, 32}};
    for (auto [resolution, cells] : cases) EXPECT_EQ(ChunkCells(resolution), cells) << resolution;
    EXPECT_EQ(LevelCount(32), 6);
    EXPECT_EQ(LevelCount(8), 4);
    EXPECT_EQ(LevelCount(1), 1);
}

}  // namespace
}  // namespace display_test
