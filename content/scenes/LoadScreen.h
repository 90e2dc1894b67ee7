#pragma once
#include "engine/scene/Scenes.h"

namespace content {
// The loading scene: a full-screen panel with a fill-image progress bar, a fader and the controller
// that loads the stored target scene.
engine::SceneDefinition LoadScreenScene();
}  // namespace content
