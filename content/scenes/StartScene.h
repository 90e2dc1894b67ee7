#pragma once
#include "engine/scene/Scenes.h"

namespace content {
// The first scene: the long-lived services and, until the start menu exists, a controller that goes
// on to the game scene by itself.
engine::SceneDefinition StartSceneScene();
}  // namespace content
