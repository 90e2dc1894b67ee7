#include "content/scenes/StartScene.h"

#include "Script/Skill/AudioManager.h"
#include "content/FirstSceneServices.h"
#include "content/UI/StartMenu.h"

namespace content {

engine::SceneDefinition StartSceneScene() {
    return {"StartScene",
            [](engine::Scene&) {
                // The long-lived services keep themselves across scene loads (only the first start
                // menu makes them; later ones find them).
                const bool returning = static_cast<bool>(game::AudioManager::main);
                AddLongLivedServices();
                if (returning) PlaySceneMusic("Audio/Music/StartMenu");
                AddStartMenu();
            },
            {}};
}

}  // namespace content
