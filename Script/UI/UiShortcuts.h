#pragma once
#include <string>

#include "engine/core/SceneObject.h"

namespace game {

// The small calls every menu, panel and the HUD make.

// The audio manager's button click, when the audio manager runs.
void PlayButtonSound();
// Shows or hides an object that may not be set.
void SetActive(const engine::Ref<engine::SceneObject>& obj, bool on);
// Changes scene through the loading scene, as every scene change of the menus and the HUD does.
void ChangeScene(const std::string& scene);

}  // namespace game
