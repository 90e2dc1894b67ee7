#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/terrain/TerrainData.h"

namespace engine {

// A terrain placed in the world: its data's heightmap laid out from the object's position along +x and
// +z (the object's rotation and scale do not apply). Enabled terrains are listed as active terrains.
class Terrain : public Behaviour {
public:
    using EngineComponent = Terrain;  // an engine component, not a game script
    const std::shared_ptr<TerrainData>& terrainData() const { return data_; }
    void setTerrainData(std::shared_ptr<TerrainData> data) { data_ = std::move(data); }

    // Returns the surface height under worldPosition (its x and z; outside the terrain, at the
    // nearest edge) relative to the terrain's own height: world y = SampleHeight + GetPosition().y.
    // 0 (logged once) without data.
    float SampleHeight(Vector3 worldPosition) const;
    // Returns the terrain's world position (the heightmap's corner at sample (0, 0), height 0).
    Vector3 GetPosition() const;

    // Returns the first enabled terrain, or an empty reference.
    static Ref<Terrain> activeTerrain();
    // Returns every enabled terrain, in the order they were enabled.
    static std::vector<Terrain*> activeTerrains();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<TerrainData> data_;
    mutable bool warnedNoData_ = false;
};

}  // namespace engine
