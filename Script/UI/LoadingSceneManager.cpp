/*
 * Runs the loading screen with a routine and Update working together. The routine starts the load,
 * holds its activation and sets _fillTarget; Update moves the bar toward that target, and the
 * routine waits until the bar gets there. Either the routine or SwitchSceneDirectly then fades out
 * and releases the held scene. Which comes first depends on PlayerPrefsKey::IsShowAdsBefore, which
 * both set once they have released a scene.
 */
#include "Script/UI/LoadingSceneManager.h"

#include "Script/PlayerPrefsKey.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "packages/fade/Fade.h"

namespace game {

void LoadingSceneManager::Awake() { main = this; }

void LoadingSceneManager::Start() {
    // A game left paused must run again, or the waits below would never end.
    engine::Time::setTimeScale(1);
    if (LoadingObjPanel) LoadingObjPanel->SetActive(true);
    // This class's own _sceneToLoad only decides whether to start; the routine loads the name held
    // in PlayerPrefsKey.
    if (autoLoading && !_sceneToLoad.empty()) StartRoutine(LoadAsynchronously());
}

void LoadingSceneManager::Update() {
    if (!autoLoading || !_asyncOperation) return;
    // At the default speed of 2 a frame of 0.1 s moves the bar by at most 0.2, so a full run takes
    // about half a second.
    setBarValue(Approach(barValue(), _fillTarget, ProgressBarSpeed * engine::Time::deltaTime()));
    // Once the quick path has started or the scene is released, only the bar still moves.
    if (loadAds || _asyncOperation->allowActivation) return;
    if (PlayerPrefsKey::IsShowAdsBefore) {
        loadAds = true;
        StartRoutine(SwitchSceneDirectly());
    }
}

engine::Routine LoadingSceneManager::LoadAsynchronously() {
    LoadingSetup();
    _asyncOperation = engine::Scenes::LoadAsync(PlayerPrefsKey::_sceneToLoad);
    if (!_asyncOperation->ok() && PlayerPrefsKey::_sceneToLoad != "StartScene") {
        // A target the build does not hold would leave the player on this screen for good.
        engine::Log::Error("LoadingSceneManager: no scene named \"" + PlayerPrefsKey::_sceneToLoad +
                           "\"; going back to \"StartScene\"");
        PlayerPrefsKey::_sceneToLoad = "StartScene";
        _asyncOperation = engine::Scenes::LoadAsync(PlayerPrefsKey::_sceneToLoad);
    }
    // Reached with a failed load only when "StartScene" itself cannot be loaded; there is no
    // further fallback.
    if (!_asyncOperation->ok()) co_return;
    // Holds the scene back, so that it cannot replace this one before the bar and the fade are
    // done.
    _asyncOperation->allowActivation = false;

    while (_asyncOperation->progress() < 0.9f) {
        // The target follows the load up to 0.9, which counts as loaded, and then jumps to 1.
        _fillTarget = _asyncOperation->progress();
        co_await engine::NextFrame();
    }
    _fillTarget = 1;
    // The bar can only show what its range allows; waiting for more would never end.
    auto reachable = [this] {
        // With a slider that ends at 0.8, a target of 1 becomes 0.8 and the wait can finish.
        if (slider) return engine::Mathf::Clamp(_fillTarget, slider->minValue(), slider->maxValue());
        return engine::Mathf::Clamp01(_fillTarget);
    };
    while (barValue() != reachable()) co_await engine::NextFrame();

    FaderOn(true, ExitFadeDuration);
    // The wait equals the fade, so the screen is black before the scene is released.
    co_await engine::Seconds(ExitFadeDuration);
    _asyncOperation->allowActivation = true;
    PlayerPrefsKey::IsShowAdsBefore = true;
}

engine::Routine LoadingSceneManager::SwitchSceneDirectly() {
    FaderOn(true, ExitFadeDuration);
    // Only the fade is waited for here, not the bar.
    co_await engine::Seconds(ExitFadeDuration);
    _asyncOperation->allowActivation = true;
    PlayerPrefsKey::IsShowAdsBefore = true;
}

void LoadingSceneManager::LoadingSetup() { setBarValue(0); }

void LoadingSceneManager::LoadingComplete() {
    if (LoadingProgressBar) fade::FadeCanvasGroup(*LoadingProgressBar, 0.0f, 0.1f);
}

void LoadingSceneManager::FaderOn(bool state, float duration) {
    if (!Fader) return;
    Fader->sceneObject().SetActive(true);
    fade::FadeImage(*Fader, engine::Color{0, 0, 0, state ? 1.0f : 0.0f}, duration);
}

void LoadingSceneManager::LoadScene(const std::string& name) {
    _sceneToLoad = name;
    engine::Scenes::Load(LoadingScreenSceneName);
}

float LoadingSceneManager::Approach(float from, float to, float amount) {
    // The last step returns `to` itself, not a sum: from 0.95 toward 1 by 0.03 gives 0.98, then
    // exactly 1. The routine's exact comparison with the bar relies on this.
    if (from < to) return from + amount < to ? from + amount : to;
    return from - amount > to ? from - amount : to;
}

engine::Image* LoadingSceneManager::fillImage() const {
    return LoadingProgressBar ? LoadingProgressBar->sceneObject().GetComponent<engine::Image>() : nullptr;
}

float LoadingSceneManager::barValue() const {
    if (slider) return slider->value();
    if (auto* image = fillImage()) return image->fillAmount();
    // No bar at all: nothing to wait for.
    return _fillTarget;
}

void LoadingSceneManager::setBarValue(float value) {
    // Must pick the same bar as barValue, or the routine would wait on a value that never moves.
    if (slider) slider->setValue(value);
    else if (auto* image = fillImage()) image->setFillAmount(value);
}

}  // namespace game
