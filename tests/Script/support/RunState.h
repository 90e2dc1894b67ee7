#pragma once
// The game's run-time state (static values kept across scene loads and never saved) as a program
// starts with it is what every test expects to find. A test fixture that changes it holds a
// RunStateGuard, which puts back what it found when the fixture ends.
#include <string>

#include "Script/PlayerPrefsKey.h"
#include "Script/UI/LoadingSceneManager.h"

namespace game_test {

class RunStateGuard {
public:
    RunStateGuard() = default;
    RunStateGuard(const RunStateGuard&) = delete;
    RunStateGuard& operator=(const RunStateGuard&) = delete;
    ~RunStateGuard() {
        using game::PlayerPrefsKey;
        PlayerPrefsKey::_sceneToLoad = sceneToLoad_;
        PlayerPrefsKey::SelectedSceneID = selectedSceneID_;
        PlayerPrefsKey::IsShowStartMainPanel = isShowStartMainPanel_;
        PlayerPrefsKey::IsShowAdsBefore = isShowAdsBefore_;
        PlayerPrefsKey::isHomePostion = isHomePostion_;
        PlayerPrefsKey::isFirstShowRewardAds = isFirstShowRewardAds_;
        PlayerPrefsKey::ShowAdsCount = showAdsCount_;
        game::LoadingSceneManager::_sceneToLoad = loadingSceneToLoad_;
        game::LoadingSceneManager::LoadingScreenSceneName = loadingScreenSceneName_;
    }

private:
    std::string sceneToLoad_ = game::PlayerPrefsKey::_sceneToLoad;
    int selectedSceneID_ = game::PlayerPrefsKey::SelectedSceneID;
    bool isShowStartMainPanel_ = game::PlayerPrefsKey::IsShowStartMainPanel;
    bool isShowAdsBefore_ = game::PlayerPrefsKey::IsShowAdsBefore;
    bool isHomePostion_ = game::PlayerPrefsKey::isHomePostion;
    bool isFirstShowRewardAds_ = game::PlayerPrefsKey::isFirstShowRewardAds;
    int showAdsCount_ = game::PlayerPrefsKey::ShowAdsCount;
    std::string loadingSceneToLoad_ = game::LoadingSceneManager::_sceneToLoad;
    std::string loadingScreenSceneName_ = game::LoadingSceneManager::LoadingScreenSceneName;
};

}  // namespace game_test
