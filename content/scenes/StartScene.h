#pragma once
#include "engine/scene/Scenes.h"

namespace content {
// The first scene: the long-lived services and the start menu.
engine::SceneDefinition StartSceneScene();
}  // namespace content
