#pragma once

namespace engine {

// Makes "AudioClip" and "AudioMixer" data assets loadable; call once before loading content.
void RegisterAudioAssetTypes();

}  // namespace engine
