#include "content/Content.h"

#include "Script/GameRegistration.h"
#include "content/Scenes.h"
#include "engine/audio/AudioAssets.h"
#include "packages/Registration.h"

namespace content {

void RegisterAll() {
    engine::RegisterAudioAssetTypes();
    packages::RegisterAssetTypes();
    game::RegisterAssetTypes();
    RegisterScenes();
}

}  // namespace content
