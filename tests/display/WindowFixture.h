#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "e2e/GameFlowFixture.h"
#include "engine/core/Math.h"
#include "engine/display/Window.h"

namespace engine {
class SceneObject;
}

namespace display_test {

// The real game in a real window on a private X server (Xvfb, started once per test program on a free
// display number and stopped when the program ends), drawn by Mesa's software rasteriser. Sound goes
// to SDL's file-writing audio driver, into a file of the test's own data folder.
class WindowTest : public e2e::GameFlow {
public:
    // The colour of a captured frame at a screen point (pixels from the bottom left).
    static engine::Color PixelAt(const engine::Texture& frame, engine::Vector2 screen);
    // The centre of a UI object's rectangle on screen.
    static engine::Vector2 CentreOf(engine::SceneObject& object);
    // Writes a frame as <name> into the folder ANIMALGAME_TEST_PICTURES names, when it is set, for a
    // person to look at.
    static void SavePicture(const engine::Texture& frame, const std::string& name);

protected:
    void SetUp() override;
    void TearDown() override;

    // Draws one more frame and returns it (rows top to bottom).
    const engine::Texture& Capture();
    // Closes the window (flushing the sound file) before the test reads it.
    void CloseWindow() { window_.reset(); }

    std::unique_ptr<engine::Window> window_;
    std::filesystem::path soundFile_;
};

// Channels within `tolerance` of each other (0..1), alpha ignored.
bool SameColour(engine::Color a, engine::Color b, float tolerance = 0.03f);

}  // namespace display_test
