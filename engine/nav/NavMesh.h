#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class TerrainData;

// How a navigation mesh is baked. Lengths are world units.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    // Steepest walkable slope, degrees.
    float agentSlope = 45;
    // Highest step an agent climbs. On coarse cells the bake allows steps as high as agentSlope needs
    // from one cell to the next (2 x cellSize x tan(agentSlope)), so that the slope setting decides.
    float agentClimb = 0.75f;
    // Horizontal voxel size: smaller follows the ground more closely and bakes slower.
    float cellSize = 1.0f;
    float cellHeight = 0.2f;
    // Tile side in cells.
    int tileSize = 64;
    // Walkable islands smaller than this area (square units) are dropped.
    float minRegionArea = 8;
    // When set, ground whose surface lies below this world height (water) is not walkable.
    std::optional<float> waterLevel;
};

// Extra walkable geometry for a bake (bridges, rocks, floors): triangles in world space, walkable
// where flat enough, blocking otherwise.
struct NavMeshBuildMesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

// An obstacle for a bake (a tree trunk, a house): a box in world space that blocks and is never walked
// on.
struct NavMeshBuildBox {
    Vector3 center;
    Vector3 size{1, 1, 1};
    Quaternion rotation;
};

// A baked navigation mesh. Immutable once baked; it can be handed between threads and shared.
class NavMeshData {
public:
    NavMeshData() = default;
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    const NavMeshBuildSettings& settings() const { return settings_; }
    // The box the bake covered.
    Bounds bounds() const { return bounds_; }
    int tileCount() const { return tiles_; }
    int polygonCount() const { return polygons_; }
    const dtNavMesh* detourMesh() const { return mesh_; }

private:
    friend class NavMesh;
    NavMeshBuildSettings settings_;
    Bounds bounds_;
    int tiles_ = 0;
    int polygons_ = 0;
    dtNavMesh* mesh_ = nullptr;
};

// The result of a navigation-mesh query.
struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0;
    // Area bits of the polygon found.
    int mask = 0;
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A path over the mesh as its corners, from start to end.
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> corners;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

// The navigation mesh of the current runtime: bake (any thread), make one active (main thread) and
// query the active one (main thread). Baked polygons all have area 0 (mask bit 1).
class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // Bakes a mesh from a terrain (placed at terrainPosition; may be null), extra walkable meshes and
    // obstacle boxes. Touches no engine object, so it runs on a scene's worker thread; `progress`
    // (0..1) is called on the calling thread. Returns nullptr (logged) when there is nothing to bake
    // or the settings are unusable.
    static std::shared_ptr<NavMeshData> Bake(const NavMeshBuildSettings& settings, const TerrainData* terrain,
                                             Vector3 terrainPosition, const std::vector<NavMeshBuildMesh>& meshes = {},
                                             const std::vector<NavMeshBuildBox>& obstacles = {},
                                             const std::function<void(float)>& progress = {});

    // Makes a baked mesh the one queries and agents use (nullptr: none). Main thread.
    static void SetActive(std::shared_ptr<NavMeshData> data);
    static std::shared_ptr<NavMeshData> active();

    // Finds the nearest point of the mesh within maxDistance of source. False when there is none.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
    // Walks a straight line over the mesh from source toward target. Returns true when an edge of the
    // mesh blocks it, with the blocking point in hit; false when target is reached (hit.position =
    // target on the mesh). A source off the mesh counts as blocked at the source.
    static bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask);
    // Finds a path between two points near the mesh. Returns true with a complete or partial path
    // (partial: the target cannot be reached; the path ends as close to it as the mesh allows), false
    // with status PathInvalid when either end is off the mesh.
    static bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);

    // Internal: the runtime's query state.
    class World;
};

}  // namespace engine
