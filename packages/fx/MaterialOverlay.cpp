/*
 * UpdateMaterial appends the overlay to the material list of each renderer under the target and
 * records the renderer in covered_, which remove() walks to undo this before a new target or on
 * destruction.
 */
#include "packages/fx/MaterialOverlay.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/util/Log.h"

namespace fx {

void MaterialOverlay::UpdateMaterial(engine::Transform& target) {
    remove();
    if (!overlayMaterial) {
        engine::Log::Warning("MaterialOverlay: " + sceneObject().name() + " has no overlay material");
        return;
    }
    for (auto* r : target.sceneObject().GetComponentsInChildren<engine::Renderer>(true)) {
        auto materials = r->sharedMaterials();
        materials.push_back(overlayMaterial.get());
        r->setSharedMaterials(materials);
        covered_.emplace_back(r);
    }
}

std::vector<engine::Renderer*> MaterialOverlay::Targets() const {
    std::vector<engine::Renderer*> out;
    for (auto& r : covered_)
        if (r) out.push_back(r.get());
    return out;
}

void MaterialOverlay::remove() {
    for (auto& r : covered_) {
        // A renderer destroyed since then has nothing to restore.
        if (!r) continue;
        auto materials = r->sharedMaterials();
        // The last slot holding the overlay is the one this overlay added.
        auto it = std::find(materials.rbegin(), materials.rend(), overlayMaterial.get());
        // next(it).base() turns the reverse iterator into a forward one at the same slot: in
        // {skin, overlay} it erases index 1.
        if (it != materials.rend()) materials.erase(std::next(it).base());
        r->setSharedMaterials(materials);
    }
    covered_.clear();
}

void MaterialOverlay::OnDestroy() { remove(); }

}  // namespace fx
