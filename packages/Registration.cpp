#include "packages/Registration.h"

namespace packages {
void RegisterAssetTypes() {}
}  // namespace packages
