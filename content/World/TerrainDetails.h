#pragma once
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainGenerator.h"

namespace content {

// The meshes the game's terrains scatter (built in code, vertex-coloured, low poly): two kinds of
// tree, a rock and a grass tuft, under "World/Details/<name>". Safe to call again.
void AddTerrainDetailMeshes();
// Scatters trees, rocks and grass tufts over a generated terrain from the settings' seed (the same on
// every run): none in the lake or on the level areas' middles, trees off steep ground. Touches no
// engine object, so it runs on the scene's worker thread.
void ScatterTerrainDetails(engine::TerrainData& data, const engine::TerrainGenSettings& settings);

}  // namespace content
