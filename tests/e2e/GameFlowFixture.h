#pragma once
#include <functional>
#include <string>

#include "Script/support/RunState.h"
#include "support/EngineFixture.h"

namespace e2e {

// The real game from its first scene, headless. While a scene is being prepared on the worker thread
// frames are paced to real time, as a display would pace them, so that a load takes a few frames of
// game time rather than thousands.
class GameFlow : public testing_support::EngineFixture {
protected:
    // Run-time state the tests change is put back when each ends.
    game_test::RunStateGuard runState_;

    void SetUp() override;
    void TearDown() override;

    // Runs frames (paced while a load prepares) until `done` or `maxFrames`; returns whether it held.
    bool Play(const std::function<bool()>& done, int maxFrames = 20000);
    // Runs frames until the named scene is the active one.
    bool PlayUntilScene(const std::string& name, int maxFrames = 20000);
    // Opens the first scene of the build (the start menu), goes on into "GameScene" and plays until it runs.
    void PlayIntoGame();
    // Leaves the game the way the HUD's way home does: saves the position, stores the start scene as
    // the target and opens the loading scene.
    void LeaveToStartScene();
    // From the start scene, goes to the game scene through the loading scene (the play button's move).
    void GoToGame();
    // The running game time, seconds.
    double now();
};

}  // namespace e2e
