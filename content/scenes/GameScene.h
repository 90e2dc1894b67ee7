#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "Script/AI/EnemyState.h"
#include "content/World/BlockingProps.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Scenes.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainGenerator.h"

namespace content {

// One creature type of a map: the spawner's record, where its zone lies and where its spawn points are.
struct MapCreature {
    game::EnemyState state;
    engine::Vector3 zoneCenter;
    engine::Vector3 zoneSize{40, 120, 8};
    std::vector<engine::Vector3> spawnPoints;
};

// Everything that makes one map's world.
struct MapWorld {
    int mapId = 0;
    engine::TerrainGenSettings terrain;
    engine::NavMeshBuildSettings nav;
    std::vector<MapCreature> creatures;
};

// What the worker thread prepares for a game scene.
struct PreparedWorld {
    std::shared_ptr<engine::TerrainData> terrain;
    std::shared_ptr<engine::NavMeshData> navMesh;
    // The trees and rocks that block: carved out of the navigation mesh, given colliders by the scene.
    std::vector<PropBlock> props;
};

// The world of map `mapId` (0 is the single-map "GameScene").
const MapWorld& MapWorldOf(int mapId);
// Generates the terrain and bakes the navigation mesh of a map; touches no engine object.
PreparedWorld PrepareWorld(const MapWorld& world, const engine::PrepareProgress& progress);
// The scene "GameScene" (map 0) or "Scenes/Scene_<id>/GameScene".
engine::SceneDefinition GameSceneScene(int mapId);
// The name of a map's game scene.
std::string GameSceneName(int mapId);

}  // namespace content
