#pragma once

namespace game {
// Registers the game's data asset types with the resource loader.
void RegisterAssetTypes();
}
