#pragma once
#include <cstdint>
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/terrain/TerrainData.h"

namespace engine {

// A static heightfield collider with exactly the surface of a terrain's heightmap (the triangles
// Terrain::SampleHeight reads). It takes its data from the Terrain on the same object unless given its
// own, and rebuilds when the heights change. It cannot move with a rigid body.
class TerrainCollider : public Collider {
public:
    using EngineComponent = TerrainCollider;  // an engine component, not a game script
    // Returns the data collided with (its own, else the same object's Terrain's; may be empty).
    std::shared_ptr<TerrainData> terrainData() const;
    void setTerrainData(std::shared_ptr<TerrainData> data);
    Bounds bounds() const override;

protected:
    std::unique_ptr<PhysicsShape> buildShape(Vector3 scale, bool moving) const override;
    void shapePose(Vector3& position, Quaternion& rotation) const override;
    bool shapeOutdated() const override;

private:
    std::shared_ptr<TerrainData> data_;
    mutable std::uint64_t builtVersion_ = 0;
    mutable const TerrainData* builtData_ = nullptr;
};

}  // namespace engine
