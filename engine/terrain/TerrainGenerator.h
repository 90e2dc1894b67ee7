#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/terrain/TerrainData.h"

namespace engine {

// Round hills at random places: each one a smooth bump of radius 0.5..1 x `radius` and height
// 0.35..1 x `height` (world units).
struct TerrainHills {
    int count = 0;
    float height = 0;
    float radius = 0;
};

// A round basin whose floor lies `depth` below `waterLevel` at its centre and rises to the water
// level at `radius`, then blends into the land around it. Positions are in terrain-local x and z
// (0..size.x, 0..size.z); heights in world units above the terrain's base.
struct TerrainLake {
    bool enabled = false;
    Vector2 center;
    float radius = 0;
    float waterLevel = 0;
    float depth = 0;
};

// Land levelled to the height found at its centre, blending out over half the radius beyond it.
struct TerrainFlatArea {
    Vector2 center;
    float radius = 0;
};

struct TerrainGenSettings {
    std::uint32_t seed = 1;
    int resolution = 513;
    Vector3 size{1000, 200, 1000};
    // Height of the plain between the hills, world units.
    float baseHeight = 20;
    TerrainHills hills;
    TerrainLake lake;
    std::vector<TerrainFlatArea> flatAreas;
};

// Makes terrain heightmaps from settings. The same settings give the same heights on every run; it
// uses its own random sequence (not the game's) and touches no engine object, so it can run on a
// scene's worker thread.
class TerrainGenerator {
public:
    // Returns new terrain data for the settings (resolution and size validated as TerrainData does).
    static std::shared_ptr<TerrainData> Generate(const TerrainGenSettings& settings);
};

}  // namespace engine
