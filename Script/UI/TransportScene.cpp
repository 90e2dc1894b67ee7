#include "Script/UI/TransportScene.h"

#include "Script/PlayerPrefsKey.h"
#include "engine/scene/Scenes.h"

namespace game {

void TransportScene::TransportScene1(const std::string& scene) { engine::Scenes::Load(scene); }

void TransportScene::TransportScene2(const std::string& scene) {
    PlayerPrefsKey::_sceneToLoad = scene;
    engine::Scenes::Load("LoadScreen");
}

}  // namespace game
