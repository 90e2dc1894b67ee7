#include "Script/GameRegistration.h"

namespace game {
void RegisterAssetTypes() {}
}  // namespace game
