#pragma once
#include <string>

namespace content {

// Creates, in the scene being built, the long-lived services the first scene carries: the save-key
// layer with its base values, the audio service with its three sources, mixer and clips, the
// analytics service, and the item-system coordinator with its five item systems. Their creation
// callbacks keep the first copy across scene loads.
void AddLongLivedServices();

// Starts the music loop at `clipPath` (under Resources) on the audio service's music source, from its
// beginning; a missing clip or service is logged.
void PlaySceneMusic(const std::string& clipPath);

}  // namespace content
