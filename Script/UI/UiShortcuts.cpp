/*
 * Shares small menu helpers: the sound and visibility calls skip missing objects, and ChangeScene
 * stores its target before opening "LoadScreen", so the name is already set.
 */
#include "Script/UI/UiShortcuts.h"

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "engine/scene/Scenes.h"

namespace game {

void PlayButtonSound() {
    if (AudioManager::main) AudioManager::main->PlayButtonSound();
}

void SetActive(const engine::Ref<engine::SceneObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

void ChangeScene(const std::string& scene) {
    PlayerPrefsKey::_sceneToLoad = scene;
    engine::Scenes::Load("LoadScreen");
}

}  // namespace game
