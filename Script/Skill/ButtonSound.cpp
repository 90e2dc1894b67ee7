/*
 * Forwards a click to the shared AudioManager, or logs a warning when there is none.
 */
#include "Script/Skill/ButtonSound.h"

#include "Script/Skill/AudioManager.h"
#include "engine/util/Log.h"

namespace game {

void ButtonSound::OnClick() {
    if (AudioManager::main) AudioManager::main->PlayButtonSound();
    else engine::Log::Warning("ButtonSound: there is no AudioManager to play the click");
}

}  // namespace game
