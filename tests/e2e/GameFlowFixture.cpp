/*
 * Boots the game's content on the engine fixture and drives it frame by frame between its scenes.
 * The helpers that go through LoadScreen store the target in _sceneToLoad before opening it. They
 * step no frames themselves, so the caller plays on until the target is active.
 */
#include "e2e/GameFlowFixture.h"

#include <chrono>
#include <thread>

#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/UI/LoadingSceneManager.h"
#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scenes.h"

namespace e2e {

using game::PlayerPrefsKey;

void GameFlow::SetUp() {
    EngineFixture::SetUp();
    content::RegisterAll();
    // The run-time state of a fresh program run.
    PlayerPrefsKey::_sceneToLoad = "StartScene";
    PlayerPrefsKey::IsShowAdsBefore = false;
    PlayerPrefsKey::IsShowStartMainPanel = false;
    PlayerPrefsKey::SelectedSceneID = 0;
}

void GameFlow::TearDown() {
    PlayerPrefsKey::IsShowAdsBefore = false;
    PlayerPrefsKey::IsShowStartMainPanel = false;
    EngineFixture::TearDown();
}

double GameFlow::now() { return rt().time().time; }

// The condition is tested before each step, so one that already holds costs no frame, and one that
// stays false runs exactly maxFrames frames.
bool GameFlow::Play(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        auto* loader = game::LoadingSceneManager::main.get();
        // Without the sleep, fast headless frames could use up maxFrames before the worker
        // finishes.
        if (loader && loader->_asyncOperation && loader->_asyncOperation->progress() < 0.9f &&
            !loader->_asyncOperation->isDone())
            std::this_thread::sleep_for(std::chrono::duration<float>(options.frameStep));
        Step();
    }
    // Catches a condition that the last step made true.
    return done();
}

bool GameFlow::PlayUntilScene(const std::string& name, int maxFrames) {
    return Play([&] { return engine::Scenes::ActiveSceneName() == name; }, maxFrames);
}

void GameFlow::PlayIntoGame() {
    rt().scenes().Load(engine::Scenes::Names().front());
    Step();
    // The start menu's way into the single map.
    GoToGame();
    // A failure returns from this helper only; the calling test continues.
    ASSERT_TRUE(PlayUntilScene("GameScene"));
    Step();  // the game scene's first frame
}

void GameFlow::LeaveToStartScene() {
    ASSERT_TRUE(game::Player::player);
    // Saved while the player still exists, under the selected map's key.
    PlayerPrefsKey::SaveVector3AsString(PlayerPrefsKey::SceneSavePositionKey(PlayerPrefsKey::SelectedSceneID),
                                        game::Player::player->transform().position());
    PlayerPrefsKey::IsShowStartMainPanel = true;
    PlayerPrefsKey::_sceneToLoad = "StartScene";
    engine::Scenes::Load("LoadScreen");
}

void GameFlow::GoToGame() {
    PlayerPrefsKey::_sceneToLoad = "GameScene";
    engine::Scenes::Load("LoadScreen");
}

}  // namespace e2e
