/*
 * Passes one registration call on to the animal, sky, loc and quest packages in turn.
 */
#include "packages/Registration.h"

#include "packages/animal/ScriptableVariables.h"
#include "packages/loc/Localization.h"
#include "packages/quest/QuestDatabase.h"
#include "packages/sky/SkyManager.h"

namespace packages {

void RegisterAssetTypes() {
    animal::RegisterVariableTypes();
    sky::RegisterAssetTypes();
    loc::RegisterAssetTypes();
    quest::RegisterAssetTypes();
}

}  // namespace packages
