/*
 * Ties the name "CameraState" to its type, so the resource loader can create it.
 */
#include "packages/animal/AnimalAssets.h"

#include "engine/scene/Resources.h"
#include "packages/animal/FreeLookCamera.h"

namespace animal {
void RegisterAnimalAssetTypes() { engine::Resources::RegisterType<CameraState>("CameraState"); }
}  // namespace animal
