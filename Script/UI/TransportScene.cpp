/*
 * Offers two scene moves: a direct load, and ChangeScene, which goes through the loading scene.
 */
#include "Script/UI/TransportScene.h"

#include "Script/UI/UiShortcuts.h"
#include "engine/scene/Scenes.h"

namespace game {

void TransportScene::TransportScene1(const std::string& scene) { engine::Scenes::Load(scene); }

void TransportScene::TransportScene2(const std::string& scene) { ChangeScene(scene); }

}  // namespace game
