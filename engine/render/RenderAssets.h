#pragma once

namespace engine {

// Makes "Material" and "Mesh" data assets loadable; call once before loading content (safe to repeat).
void RegisterRenderAssetTypes();

}  // namespace engine
