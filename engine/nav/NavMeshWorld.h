#pragma once
// The navigation state of one runtime; used by NavMesh and NavMeshAgent, not by game code.
#include <cstdint>
#include <memory>

#include "engine/nav/NavMesh.h"

class dtQueryFilter;

namespace engine {

// A runtime service holding the active mesh and its Detour query (main thread).
class NavMesh::World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Get();

    void setActive(std::shared_ptr<NavMeshData> data);
    const std::shared_ptr<NavMeshData>& data() const { return data_; }
    const dtNavMeshQuery* query() const { return query_; }
    // Increases each time the active mesh changes; agents re-place themselves on it.
    std::uint64_t generation() const { return generation_; }

    // How far from a point the mesh is searched when the point should be on it.
    Vector3 nearExtents() const;
    static void filterFor(int areaMask, dtQueryFilter& filter);
    // The nearest polygon within extents of p, and the nearest point on it.
    bool nearest(Vector3 p, Vector3 extents, int areaMask, std::uint32_t& ref, Vector3& point) const;
    // Slides from `from` toward `to` over the mesh, starting in polygon ref (updated); the result
    // lies on the mesh surface.
    bool moveAlong(std::uint32_t& ref, Vector3 from, Vector3 to, int areaMask, Vector3& result) const;

private:
    std::shared_ptr<NavMeshData> data_;
    dtNavMeshQuery* query_ = nullptr;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
