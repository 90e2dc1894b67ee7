#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

namespace game {

// The controller of the loading scene: loads the scene stored in PlayerPrefsKey::_sceneToLoad behind a
// progress bar and a fade to black, then lets it replace the loading scene. The first load of a run
// waits for the bar to fill; every later one fades at once and switches 0.2 s later (or when the
// target is ready, if that is later).
class LoadingSceneManager : public engine::Behaviour {
public:
    // The controller of the current loading scene.
    static inline engine::Ref<LoadingSceneManager> main;

    // The load starts only while this is on.
    bool autoLoading = false;
    // Full-screen image faded to black before the switch (optional).
    engine::Ref<engine::Image> Fader;
    // The progress bar when present.
    engine::Ref<engine::Slider> slider;
    // Its object carries the fill image that is the bar when there is no slider.
    engine::Ref<engine::CanvasGroup> LoadingProgressBar;
    // Largest change of the bar per second (the bar runs from 0 to 1).
    float ProgressBarSpeed = 2;
    // Seconds of the fade to black, and of the wait before the switch.
    float ExitFadeDuration = 0.2f;
    // Shown when the controller first runs (optional).
    engine::Ref<engine::SceneObject> LoadingObjPanel;

    std::shared_ptr<engine::AsyncLoad> _asyncOperation;
    float _fillTarget = 0;
    // The quick path has started (it starts once).
    bool loadAds = false;

    // Scene opened by LoadScene.
    static inline std::string LoadingScreenSceneName = "LoadScreen";
    // The load starts only while this is not empty; written only by LoadScene.
    static inline std::string _sceneToLoad = "StartScene";

    void Awake() override;
    void Start() override;
    void Update() override;
    // The load routine: bar to 0, start the held load, follow its progress, fill the bar, fade, switch.
    virtual engine::Routine LoadAsynchronously();
    // Sets the bar to 0.
    virtual void LoadingSetup();
    // Fades the bar's canvas group out over 0.1 s.
    virtual void LoadingComplete();

    // Fades the fader to black (true) or clear (false) over `duration`; nothing without a fader.
    void FaderOn(bool state, float duration);
    // Stores the name as this controller's own scene to load and opens the loading scene.
    static void LoadScene(const std::string& name);
    // Returns `from` moved toward `to` by at most `amount`, never past `to`.
    static float Approach(float from, float to, float amount);

    // The bar's value: the slider's when present, else the fill amount of the bar's image.
    float barValue() const;

private:
    engine::Routine SwitchSceneDirectly();
    void setBarValue(float value);
    // The bar's fill image when there is no slider.
    engine::Image* fillImage() const;
};

}  // namespace game
