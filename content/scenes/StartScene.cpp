#include "content/scenes/StartScene.h"

#include "Script/PlayerPrefsKey.h"
#include "content/FirstSceneServices.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace content {
namespace {

// Stands in for the start menu's play button: a moment after the scene opens it goes to the game
// scene through the loading scene. Coming back from the game (the HUD's way home) it stays put.
class StartSceneAutoPlay : public engine::Behaviour {
public:
    float delay = 1.0f;
    void Start() override {
        if (!game::PlayerPrefsKey::IsShowStartMainPanel) Invoke(&StartSceneAutoPlay::Play, delay);
    }
    void Play() {
        game::PlayerPrefsKey::_sceneToLoad = "GameScene";
        engine::Scenes::Load("LoadScreen");
    }
};

}  // namespace

engine::SceneDefinition StartSceneScene() {
    return {"StartScene",
            [](engine::Scene&) {
                // The long-lived services keep themselves across scene loads.
                AddLongLivedServices();
                engine::SceneObject::Create("StartSceneController").AddComponent<StartSceneAutoPlay>();
            },
            {}};
}

}  // namespace content
