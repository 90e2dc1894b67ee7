/*
 * Keeps a list of the enabled terrains and turns world positions into lookups on a terrain's
 * height data.
 */
#include "engine/terrain/Terrain.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// Main thread only, like every engine object.
std::vector<Ref<Terrain>>& Enabled() {
    static std::vector<Ref<Terrain>> list;
    // References that have become empty are swept out on each access, so callers can use the
    // entries without testing them.
    std::erase_if(list, [](const Ref<Terrain>& t) { return !t; });
    return list;
}
}  // namespace

float Terrain::SampleHeight(Vector3 worldPosition) const {
    if (!data_) {
        if (!warnedNoData_) Log::Error("Terrain '" + sceneObject().name() + "' has no terrain data");
        warnedNoData_ = true;
        return 0;
    }
    Vector3 origin = GetPosition();
    Vector3 size = data_->size();
    // For example, with origin x 200 and width 1000, world x 450 gives u = 0.25. TerrainData keeps
    // its size components above zero, so the divisions are defined.
    return data_->GetInterpolatedHeight((worldPosition.x - origin.x) / size.x, (worldPosition.z - origin.z) / size.z);
}

Vector3 Terrain::GetPosition() const { return transform().position(); }

Ref<Terrain> Terrain::activeTerrain() {
    auto& list = Enabled();
    return list.empty() ? Ref<Terrain>() : list.front();
}

std::vector<Terrain*> Terrain::activeTerrains() {
    std::vector<Terrain*> out;
    for (auto& t : Enabled()) out.push_back(t.get());
    return out;
}

void Terrain::OnEnable() {
    auto& list = Enabled();
    // Checking first keeps a terrain listed once even if it is enabled twice.
    if (std::find(list.begin(), list.end(), Ref<Terrain>(this)) == list.end()) list.emplace_back(this);
}

void Terrain::OnDisable() {
    std::erase(Enabled(), Ref<Terrain>(this));
}

}  // namespace engine
