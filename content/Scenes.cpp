#include "content/Scenes.h"

#include "content/scenes/GameScene.h"
#include "content/scenes/HerdScene.h"
#include "content/scenes/LoadScreen.h"
#include "content/scenes/StartScene.h"
#include "engine/scene/Scenes.h"

namespace content {

void RegisterScenes() {
    // Build order: the first scene is the one the app opens.
    engine::Scenes::Register(StartSceneScene());
    engine::Scenes::Register(LoadScreenScene());
    // Single-map mode plays "GameScene"; each map of the map tiles has its own scene.
    engine::Scenes::Register(GameSceneScene(0));
    engine::Scenes::Register(GameSceneScene(1));
    engine::Scenes::Register(GameSceneScene(2));
    engine::Scenes::Register(GameSceneScene(3));
    // The behaviour-AI herd's map, loadable by name.
    engine::Scenes::Register(HerdSceneScene());
}

}  // namespace content
