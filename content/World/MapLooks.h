#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainGenerator.h"

namespace content {

// What grows on a map and where: groves of each kind of tree, rocks, grass and, along the lake's
// shore, reeds. Counts are for the whole map.
struct Flora {
    int groves = 0;
    float pine = 0, broadleaf = 0, acacia = 0;  // shares of the groves (they need not sum to 1)
    int grovesSize = 8;                          // trees in a grove at most
    int rocks = 0;
    int grassClumps = 0;
    bool dryGrass = false;
    int reeds = 0;                               // reed beds along the shore
};

// One map's look: the ground's paint, the fog (colour, start, end in metres) and its plants.
struct MapLook {
    std::string name;
    engine::TerrainData::Paint paint;
    engine::Color fog;
    float fogStart, fogEnd;
    Flora flora;
};

// Green Valley (maps 0 and 1), Dry Plains (2), Misty Lakes (3).
const MapLook& MapLookOf(int mapId);
// The herd valley: deep summer grass, warm haze (its plants are the meadow's own).
const MapLook& HerdValleyLook();

// A place plants keep away from (a level area where play starts, a spawn zone, a path) and how far:
// a circle, or a path from `centre` to `end` when that is set. A path needs only be free of what blocks
// (trees, large rocks); grass and small stones may lie on it.
struct KeepClear {
    engine::Vector2 centre;
    float radius;
    std::optional<engine::Vector2> end = {};
    bool onlyBlocking = false;
};

// The meshes of the plants the looks add (flat-topped trees, reeds, dry tufts), under
// "World/Details/<name>", beside the terrain's own trees, rocks and tufts. Safe to call again.
void AddMapDetailMeshes();
// Paints the terrain and scatters the look's plants from the settings' seed (the same on every run):
// none in the lake, on steep ground or within the places kept clear; nothing that blocks (BlockingProps)
// on the shore, the level areas, the spawn zones or the paths. Touches no engine object, so it runs on
// the scene's worker thread.
void DressTerrain(engine::TerrainData& data, const engine::TerrainGenSettings& settings, const MapLook& look,
                  const std::vector<KeepClear>& keepClear);

}  // namespace content
