#include "packages/Registration.h"

#include "packages/animal/ScriptableVariables.h"
#include "packages/loc/Localization.h"

namespace packages {

void RegisterAssetTypes() {
    animal::RegisterVariableTypes();
    loc::RegisterAssetTypes();
}

}  // namespace packages
