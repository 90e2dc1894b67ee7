/*
 * Builds a new engine runtime around each test and drives it frame by frame. SetUp saves the scene
 * registry, makes a unique data folder and hooks the log before the runtime starts, so startup
 * lines are captured too. TearDown undoes this, runtime first. The log queries search everything
 * captured since SetUp, across restarts.
 */
#include "support/EngineFixture.h"

#include <atomic>
#include <random>

namespace testing_support {

void EngineFixture::SetUp() {
    scenesBefore_.clear();
    // Copies, because TearDown clears the registry before registering them again.
    for (const auto& name : engine::Scenes::Names()) scenesBefore_.push_back(*engine::Scenes::Find(name));
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id separates parallel test processes, the counter separates tests within one.
    dataDir = std::filesystem::temp_directory_path() /
              ("animalgame-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(rd()));
    std::filesystem::create_directories(dataDir);
    options.dataDir = dataDir;
    options.seed = 12345;
    engine::Log::SetConsoleEnabled(false);
    sinkToken_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        std::lock_guard lock(logMutex_);
        logLines.push_back({level, std::string(text)});
    });
    runtime_ = std::make_unique<engine::Runtime>(options);
}

void EngineFixture::TearDown() {
    // Destroyed while the sink is still attached, so shutdown lines reach logLines.
    runtime_.reset();
    engine::Scenes::Clear();
    for (auto& definition : scenesBefore_) engine::Scenes::Register(std::move(definition));
    scenesBefore_.clear();
    engine::Log::RemoveSink(sinkToken_);
    std::error_code ec;
    // With the error code, a failed removal does not throw.
    std::filesystem::remove_all(dataDir, ec);
}

void EngineFixture::Restart() {
    // Without this reset, the new runtime would be constructed while the old one still held the
    // folder.
    runtime_.reset();
    runtime_ = std::make_unique<engine::Runtime>(options);
}

void EngineFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) runtime_->Step();
}

void EngineFixture::Advance(float seconds) {
    // The tolerance absorbs rounding: ten steps of 0.1 sum to just under 1.0 and would otherwise
    // cost an eleventh frame.
    double end = runtime_->time().time + seconds - 1e-6;
    // Ends the loop if game time stops advancing.
    int guard = 0;
    while (runtime_->time().time < end && guard++ < 10'000'000) runtime_->Step();
}

bool EngineFixture::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        runtime_->Step();
    }
    // Checks the last frame's result; with maxFrames 0 this is the only check.
    return done();
}

bool EngineFixture::Logged(engine::LogLevel level, std::string_view text) const {
    for (auto& l : logLines)
        if (l.level == level && l.text == text) return true;
    return false;
}

bool EngineFixture::LoggedContaining(std::string_view text) const {
    for (auto& l : logLines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

// Counts whole-line matches at any level, not substrings.
int EngineFixture::CountLogged(std::string_view text) const {
    int n = 0;
    for (auto& l : logLines)
        if (l.text == text) ++n;
    return n;
}

}  // namespace testing_support
