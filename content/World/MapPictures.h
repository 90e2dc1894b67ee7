#pragma once
#include <memory>

namespace engine {
class Sprite;
class TerrainData;
class Texture;
struct TerrainGenSettings;
}  // namespace engine

namespace content {

// A top view of a terrain, `pixels` square, north (+z) up and east (+x) right as the mini-map lays
// out the world: water blue by its depth below `waterLevel`, sand along the shore, then meadow, forest
// and rock by height, every slope lit from the north-west.
std::shared_ptr<engine::Texture> TerrainTopView(const engine::TerrainData& terrain, float waterLevel, int pixels);

// The picture of map `mapId` for its tile in the map panel: the top view of the terrain of that map's
// settings (with fewer samples), made once and kept under "UI/Maps/Map<id>".
engine::Sprite* MapPicture(int mapId, const engine::TerrainGenSettings& terrain);

}  // namespace content
