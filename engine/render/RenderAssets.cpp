/*
 * Ties the asset type names "Material" and "Mesh" to their classes in Resources.
 */
#include "engine/render/RenderAssets.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Resources.h"

namespace engine {

void RegisterRenderAssetTypes() {
    Resources::RegisterType<Material>("Material");
    Resources::RegisterType<Mesh>("Mesh");
}

}  // namespace engine
