#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/scene/Scenes.h"
#include "engine/util/Log.h"

namespace testing_support {

// A logged line as a test sees it.
struct LogLine {
    engine::LogLevel level;
    std::string text;
};

// A fresh engine per test: temporary data folder, fresh preference store, seeded random, fixed frame
// step, and the log captured. Call Step/Advance to run frames.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Recreates the runtime on the same data folder (a program restart).
    void Restart();
    engine::Runtime& rt() { return *runtime_; }
    void Step(int frames = 1);
    // Runs frames until at least `seconds` of game time have passed.
    void Advance(float seconds);
    // Runs frames until `done` is true or `maxFrames` ran; returns whether it became true.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 10000);

    bool Logged(engine::LogLevel level, std::string_view text) const;
    bool LoggedContaining(std::string_view text) const;
    int CountLogged(std::string_view text) const;
    std::vector<LogLine> logLines;

    std::filesystem::path dataDir;
    engine::RuntimeOptions options;

private:
    std::unique_ptr<engine::Runtime> runtime_;
    int sinkToken_ = 0;
    // The scene registry as the test found it: put back after it, so no definition a test registered
    // outlives what it captured.
    std::vector<engine::SceneDefinition> scenesBefore_;
    // Scene preparation logs from its worker thread.
    std::mutex logMutex_;
};

}  // namespace testing_support
