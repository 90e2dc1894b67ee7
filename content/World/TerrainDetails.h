#pragma once

namespace content {

// The meshes the game's terrains scatter (built in code, vertex-coloured, low poly): two kinds of
// tree, a rock and a grass tuft, under "World/Details/<name>". Safe to call again.
void AddTerrainDetailMeshes();

}  // namespace content
