#include "engine/physics/TerrainCollider.h"

#include "engine/physics/PhysicsInternal.h"
#include "engine/terrain/Terrain.h"
#include "engine/util/Log.h"

namespace engine {

std::shared_ptr<TerrainData> TerrainCollider::terrainData() const {
    if (data_) return data_;
    if (auto* t = sceneObject().GetComponent<Terrain>()) return t->terrainData();
    return nullptr;
}

void TerrainCollider::setTerrainData(std::shared_ptr<TerrainData> data) {
    data_ = std::move(data);
    shapeChanged();
}

Bounds TerrainCollider::bounds() const {
    auto data = terrainData();
    Vector3 origin = transform().position();
    if (!data) return {origin, {}};
    Vector3 half = data->size() * 0.5f;
    return {origin + half, half};
}

void TerrainCollider::shapePose(Vector3& position, Quaternion& rotation) const {
    auto data = terrainData();
    // Bullet centres a heightfield on its box; heights 0..1 put the box's middle at half the height.
    position = transform().position() + (data ? data->size() * 0.5f : Vector3{});
    rotation = Quaternion::identity();
}

bool TerrainCollider::shapeOutdated() const {
    auto data = terrainData();
    return data.get() != builtData_ || (data && data->version() != builtVersion_);
}

std::unique_ptr<PhysicsShape> TerrainCollider::buildShape(Vector3, bool moving) const {
    auto data = terrainData();
    builtData_ = data.get();
    builtVersion_ = data ? data->version() : 0;
    if (!data) {
        Log::Error("Terrain collider on '" + sceneObject().name() + "' has no terrain data");
        return nullptr;
    }
    if (moving) {
        Log::Error("Terrain collider on '" + sceneObject().name() + "' cannot move with a rigid body; it is left out");
        return nullptr;
    }
    int res = data->heightmapResolution();
    Vector3 size = data->size();
    auto s = std::make_unique<PhysicsShape>();
    // A copy: the data may be given new heights while Bullet still reads these.
    s->heights = data->heights();
    s->sourceVersion = data->version();
    auto* field = new btHeightfieldTerrainShape(res, res, s->heights.data(), 0.0f, 1.0f, 1, false);
    field->setLocalScaling(btVector3(size.x / static_cast<float>(res - 1), size.y, size.z / static_cast<float>(res - 1)));
    // Without the accelerator a long ray visits every cell it passes over the whole map.
    field->buildAccelerator();
    s->shape.reset(field);
    return s;
}

}  // namespace engine
