#include "engine/display/TerrainLod.h"

#include <algorithm>
#include <cmath>

namespace engine::terrain_lod {

int ChunkCells(int resolution) {
    const int cells = std::max(1, resolution - 1);
    int c = 1;
    while (c < 32 && cells % (c * 2) == 0) c *= 2;
    return c;
}

int LevelCount(int cells) {
    int levels = 1;
    while ((1 << levels) <= cells && levels < kMaxLevels) ++levels;
    return levels;
}

void AppendChunkTriangles(int cells, int stride, int level, int coarserSides, std::vector<std::uint32_t>& out) {
    const int step = 1 << level, coarse = step * 2;
    // A sample on a side next to a coarser chunk moves back along that side to the coarser chunk's
    // sample: triangles that lose their area vanish, the others fan out to cover what they left.
    auto index = [&](int x, int z) {
        if ((x == 0 && (coarserSides & kLeft)) || (x == cells && (coarserSides & kRight))) z = z / coarse * coarse;
        if ((z == 0 && (coarserSides & kBottom)) || (z == cells && (coarserSides & kTop))) x = x / coarse * coarse;
        return static_cast<std::uint32_t>(z * stride + x);
    };
    auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (a != b && b != c && a != c) out.insert(out.end(), {a, b, c});
    };
    for (int z = 0; z < cells; z += step)
        for (int x = 0; x < cells; x += step) {
            const std::uint32_t a = index(x, z), b = index(x + step, z), c = index(x, z + step), d = index(x + step, z + step);
            triangle(a, c, b);
            triangle(b, c, d);
        }
}

void ChunkErrors(const float* values, int perSample, int stride, int x0, int z0, int cells, float out[kMaxLevels]) {
    const int levels = LevelCount(cells);
    auto at = [&](int x, int z, int k) {
        return values[(static_cast<std::size_t>(z0 + z) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x0 + x)) *
                          static_cast<std::size_t>(perSample) + static_cast<std::size_t>(k)];
    };
    out[0] = 0;
    for (int level = 1; level < kMaxLevels; ++level) {
        if (level >= levels) {
            out[level] = out[level - 1];
            continue;
        }
        const int step = 1 << level;
        float worst = out[level - 1];
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x) {
                // The coarse cell holding the sample and where it lies in it; the samples on the far
                // edges belong to the cell before.
                const int cx = std::min(x / step * step, cells - step), cz = std::min(z / step * step, cells - step);
                const float fx = static_cast<float>(x - cx) / static_cast<float>(step);
                const float fz = static_cast<float>(z - cz) / static_cast<float>(step);
                for (int k = 0; k < perSample; ++k) {
                    const float a = at(cx, cz, k), b = at(cx + step, cz, k), c = at(cx, cz + step, k), d = at(cx + step, cz + step, k);
                    // The cell's two triangles meet along the diagonal from b to c.
                    const float v = fx + fz <= 1 ? a + (b - a) * fx + (c - a) * fz : d + (c - d) * (1 - fx) + (b - d) * (1 - fz);
                    worst = std::max(worst, std::fabs(v - at(x, z, k)));
                }
            }
        out[level] = worst;
    }
}

void LimitNeighbourSteps(std::vector<int>& levels, int across, int down) {
    // Each sweep can only lower levels, and a level is lowered at most kMaxLevels times.
    for (bool changed = true; changed;) {
        changed = false;
        for (int z = 0; z < down; ++z)
            for (int x = 0; x < across; ++x) {
                int& l = levels[static_cast<std::size_t>(z * across + x)];
                auto limit = [&](int nx, int nz) {
                    if (nx < 0 || nz < 0 || nx >= across || nz >= down) return;
                    const int most = levels[static_cast<std::size_t>(nz * across + nx)] + 1;
                    if (l > most) {
                        l = most;
                        changed = true;
                    }
                };
                limit(x - 1, z);
                limit(x + 1, z);
                limit(x, z - 1);
                limit(x, z + 1);
            }
    }
}

}  // namespace engine::terrain_lod
