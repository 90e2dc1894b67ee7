#pragma once

namespace animal {
// Makes the package's data assets loadable ("CameraState"); safe to repeat.
void RegisterAnimalAssetTypes();
}
