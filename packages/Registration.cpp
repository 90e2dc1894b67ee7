#include "packages/Registration.h"

#include "packages/animal/ScriptableVariables.h"

namespace packages {

void RegisterAssetTypes() { animal::RegisterVariableTypes(); }

}  // namespace packages
