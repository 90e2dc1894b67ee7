/*
 * Ties each JSON type name to the class that Resources uses for it.
 */
#include "engine/audio/AudioAssets.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

void RegisterAudioAssetTypes() {
    Resources::RegisterType<AudioClip>("AudioClip");
    Resources::RegisterType<AudioMixer>("AudioMixer");
}

}  // namespace engine
