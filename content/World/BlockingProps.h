#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/terrain/TerrainData.h"

namespace engine {
class SceneObject;
}

namespace content {

// A placed prop that stands in the way: a tree's trunk (round) or a large rock (a box), in world space.
struct PropBlock {
    engine::Vector3 base;  // where it stands on the ground
    engine::Vector3 size;  // the box it fills: across, up from below the ground, along (metres)
    float bottom = 0;      // how far the box reaches under the ground at its base (metres)
    float yaw = 0;         // its turn about y, degrees
    bool round = false;    // a trunk (the navigation bake keeps its box square to its grid)
};

// The terrain's props that block: trees of every kind and rocks from a size on (grass, reeds and small
// stones do not). `terrainPosition` is where the terrain lies in the world.
std::vector<PropBlock> BlockingProps(const engine::TerrainData& data, engine::Vector3 terrainPosition = {});
// The boxes the navigation bake carves out for them, on a bake of cells `cellSize` across: never
// narrower than two cells, so that even a thin trunk takes a hole out of the mesh that stays.
std::vector<engine::NavMeshBuildBox> PropObstacles(const std::vector<PropBlock>& props, float cellSize);
// Makes a root "Props" whose children hold the props' blocks (a prism per trunk, a box per rock, open
// at the bottom) as static triangle meshes, one per 256 m square of the map, on the "Tree" layer (the one the game's
// obstacles use: the animals' ground probes look through it, bodies and the camera stop at it).
engine::SceneObject& AddPropColliders(const std::vector<PropBlock>& props);
// Whether a prototype's mesh is one BlockingProps makes a block of at this width scale.
bool PropBlocks(const engine::TerrainPrototype& prototype, float widthScale);

}  // namespace content
