#pragma once
#include <string_view>

#include "engine/scene/Scenes.h"
#include "engine/terrain/TerrainGenerator.h"

namespace content {

// A map of the behaviour-AI creatures: a valley with a lake, meadows of grass and a few trees, where a
// herd of the species lives on its own (meat eaters and a few grazers, rivals set as enemies, friends,
// waypoint paths to the water and the meadow). The camera, which carries the creatures' ManagerAI,
// looks down on the valley from above.
inline constexpr std::string_view kHerdSceneName = "Scenes/Scene_Herd/GameScene";
engine::SceneDefinition HerdSceneScene();
// The herd valley's terrain (its map tile shows it from above).
engine::TerrainGenSettings HerdTerrainSettings();

}  // namespace content
