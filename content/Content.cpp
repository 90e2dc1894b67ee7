#include "content/Content.h"

#include "Script/GameRegistration.h"
#include "packages/Registration.h"

namespace content {

void RegisterAll() {
    packages::RegisterAssetTypes();
    game::RegisterAssetTypes();
}

}  // namespace content
