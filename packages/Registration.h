#pragma once

namespace packages {
// Registers the data asset types of every package with the resource loader.
void RegisterAssetTypes();
}
