/*
 * Builds a heightmap in world units in a local buffer, then hands it to TerrainData as fractions
 * of the terrain's height. The steps run in a fixed order, each reshaping what the earlier ones
 * left: plain, hills, lake, flat areas. A flat area that overlaps the lake therefore levels the
 * lake bed too. Random numbers are drawn for the hills alone, so changing the lake or flat areas
 * leaves the hills in place.
 */
#include "engine/terrain/TerrainGenerator.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// splitmix64: small, fast and the same everywhere.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : state_(0x9E3779B97F4A7C15ull ^ seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A float in [0, 1).
    float unit() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t state_;
};

// 1 at the centre, 0 from distance 1 on, with zero slope at both ends.
float Bump(float d) {
    if (d >= 1) return 0;
    // Halfway out, d = 0.5 gives k = 0.75 and a result of 0.5625.
    float k = 1 - d * d;
    return k * k;
}

float Smooth(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3 - 2 * t);
}
}  // namespace

std::shared_ptr<TerrainData> TerrainGenerator::Generate(const TerrainGenSettings& s) {
    auto data = std::make_shared<TerrainData>();
    data->setHeightmapResolution(s.resolution);
    data->setSize(s.size);
    // Read back from the data, since the setters may have replaced the requested values; the
    // buffer must match the resolution actually in use.
    const int res = data->heightmapResolution();
    const Vector3 size = data->size();
    const float cellX = size.x / static_cast<float>(res - 1);
    const float cellZ = size.z / static_cast<float>(res - 1);
    std::vector<float> h(static_cast<std::size_t>(res) * static_cast<std::size_t>(res), s.baseHeight);
    auto at = [&](int x, int z) -> float& {
        return h[static_cast<std::size_t>(z) * static_cast<std::size_t>(res) + static_cast<std::size_t>(x)];
    };
    // Visits the samples within `radius` of a terrain-local point.
    auto around = [&](Vector2 c, float radius, auto&& fn) {
        // The box is rounded outwards and cut to the grid, then the distance test drops its
        // corners. With cellX 2, centre 11 and radius 4 it spans samples 3 to 8.
        int x0 = std::max(0, static_cast<int>(std::floor((c.x - radius) / cellX)));
        int x1 = std::min(res - 1, static_cast<int>(std::ceil((c.x + radius) / cellX)));
        int z0 = std::max(0, static_cast<int>(std::floor((c.y - radius) / cellZ)));
        int z1 = std::min(res - 1, static_cast<int>(std::ceil((c.y + radius) / cellZ)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                float dx = static_cast<float>(x) * cellX - c.x, dz = static_cast<float>(z) * cellZ - c.y;
                float d = std::sqrt(dx * dx + dz * dz);
                if (d <= radius) fn(at(x, z), d);
            }
    };

    Sequence rnd(s.seed);
    if (s.hills.count > 0 && s.hills.radius > 0) {
        for (int i = 0; i < s.hills.count; ++i) {
            // Each hill takes four draws in the order x, z, radius, height. Adding or reordering a
            // draw changes the terrain that existing seeds produce.
            Vector2 c{rnd.range(0, size.x), rnd.range(0, size.z)};
            float r = s.hills.radius * rnd.range(0.5f, 1.0f);
            float height = s.hills.height * rnd.range(0.35f, 1.0f);
            // Hills add up where they overlap, so the ground can rise above a single hill's
            // height.
            around(c, r, [&](float& v, float d) { v += height * Bump(d / r); });
        }
    }

    if (s.lake.enabled && s.lake.radius > 0) {
        const TerrainLake& lake = s.lake;
        float rim = lake.radius * 1.3f;
        around(lake.center, rim, [&](float& v, float d) {
            if (d <= lake.radius) {
                float t = d / lake.radius;
                // The minimum means the basin only lowers land. With water level 20 and depth 8,
                // the bed at half the radius is 20 - 8 * 0.75 = 14.
                v = std::min(v, lake.waterLevel - lake.depth * (1 - t * t));
            } else if (v > lake.waterLevel) {
                // The shore rises from the water level back to the land.
                float t = Smooth((d - lake.radius) / (rim - lake.radius));
                // At the lake's edge t is 0 and the land meets the water level; at the rim t is 1
                // and the land is unchanged. Land already below the water level is left alone.
                v = lake.waterLevel + (v - lake.waterLevel) * t;
            }
        });
    }

    for (const TerrainFlatArea& area : s.flatAreas) {
        if (!(area.radius > 0)) continue;
        int cx = std::clamp(static_cast<int>(std::lround(area.center.x / cellX)), 0, res - 1);
        int cz = std::clamp(static_cast<int>(std::lround(area.center.y / cellZ)), 0, res - 1);
        // Copied by value before levelling starts, because the loop below overwrites this sample's
        // neighbours and may overwrite the sample itself. A later area sees the result of the
        // earlier ones.
        float level = at(cx, cz);
        float outer = area.radius * 1.5f;
        around(area.center, outer, [&](float& v, float d) {
            float t = d <= area.radius ? 0.0f : Smooth((d - area.radius) / (outer - area.radius));
            v = level + (v - level) * t;
        });
    }

    // Heights below 0 or above size.y are allowed up to here; SetHeights cuts them to 0..1.
    for (float& v : h) v = v / size.y;
    data->SetHeights(std::move(h));
    return data;
}

}  // namespace engine
